// The emulated handheld's display: one framebuffer for the whole process,
// chosen at start, in the display's native pixel format.
//
//   16 bpp: RGB565 words        24 bpp: blue, green, red bytes
//    8 bpp: indexes into the system palette (a palette device)
//   32 bpp: blue, green, red and an unused byte (0)
//
// The window system draws on one thread while captures copy from another, so
// the pixels are guarded: every write and every copy from the screen holds
// the screen's lock, and a capture never sees half of a fill.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <string_view>
#include <vector>

#include "platform/gfx/bitmap_info.h"
#include "platform/gfx/nearest_color_cache.h"
#include "platform/gfx/surface.h"

namespace device {

inline constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1;

// Width (SM_CXSCREEN) or height (SM_CYSCREEN) of the screen in pixels; 0 for other indexes.
int systemMetric(int index);

struct ScreenMode {
  int width = 240;
  int height = 320;
  int bitsPerPixel = 16;
};

// "WxHxBPP", e.g. "240x320x16": sizes 1..8192, bits per pixel 8, 16, 24 or 32.
std::optional<ScreenMode> parseScreenMode(std::string_view text);
bool isValidScreenMode(const ScreenMode& mode);

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

class Screen final : public gdi::Surface {
 public:
  explicit Screen(const ScreenMode& mode);

  // A new framebuffer in another mode, filled black. A mode that is not
  // valid gives the default mode.
  void reset(const ScreenMode& mode);

  int width() const { return m_width.load(std::memory_order_relaxed); }
  int height() const { return m_height.load(std::memory_order_relaxed); }
  int bitsPerPixel() const { return m_bitsPerPixel.load(std::memory_order_relaxed); }
  bool isPaletteDevice() const { return bitsPerPixel() == 8; }
  // The palette of the 8 bpp display (also reported, unused, for the others).
  const std::array<PaletteEntry, 256>& systemPalette() const;

  // Drawing in true colour; the colour is stored as the display's format can
  // hold it (the nearest palette colour on the palette device). Everything is
  // clipped to the screen.
  void fillRect(int x, int y, int width, int height, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  void setPixel(int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  // `pixels` holds width x height colours, top row first.
  void writePixels(int x, int y, int width, int height, const Rgb* pixels);

  // The colour as stored: 5- and 6-bit components widened by repeating their
  // top bits, palette indexes looked up. Black outside the screen.
  Rgb pixel(int x, int y) const;

  // Counts the writes to the pixels (a reset too), so a viewer can tell
  // cheaply whether the screen changed. Read under the screen's lock it
  // belongs to exactly the pixels seen.
  std::uint64_t generation() const { return m_generation.load(std::memory_order_acquire); }

  gdi::PixelView lockPixels(gdi::Access access) override;
  void unlockPixels(gdi::Access access) override;

 private:
  struct Span {
    int x0, y0, x1, y1;
  };
  Span clip(int x, int y, int width, int height) const;
  void store(std::uint8_t* at, std::uint32_t rgb);
  gdi::PixelView view() const;
  void bumpGeneration() { m_generation.fetch_add(1, std::memory_order_release); }

  mutable std::shared_mutex m_mutex;
  std::atomic<int> m_width{0};
  std::atomic<int> m_height{0};
  std::atomic<int> m_bitsPerPixel{0};
  std::atomic<std::uint64_t> m_generation{0};  // bumped only under the exclusive lock
  std::vector<std::uint8_t> m_pixels;
  std::array<RgbQuad, 256> m_paletteQuads{};
  NearestColorCache m_nearest;  // written only under the exclusive lock
};

// Creates or replaces the framebuffer, filled black (an invalid mode gives the
// default one). Without a call the screen is in the default mode.
void initScreen(const ScreenMode& mode);
Screen& screen();

}  // namespace device
