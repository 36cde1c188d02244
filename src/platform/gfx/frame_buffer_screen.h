// The emulated handheld's display: a framebuffer in the display's native
// pixel format, one for the whole process, chosen at start. Composition's
// desktop and back buffer are framebuffers of the same kind.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "platform/gfx/change_history.h"
#include "platform/gfx/change_wait.h"
#include "platform/gfx/screen.h"

namespace device {

class FrameBufferScreen final : public Screen {
 public:
  explicit FrameBufferScreen(const ScreenMode& mode);

  // A new framebuffer in another mode, filled black: a mode change. A mode
  // that is not valid gives the default mode.
  void reset(const ScreenMode& mode);

  int width() const override { return m_width.load(std::memory_order_relaxed); }
  int height() const override { return m_height.load(std::memory_order_relaxed); }
  int bitsPerPixel() const override { return m_bitsPerPixel.load(std::memory_order_relaxed); }
  const std::array<PaletteEntry, 256>& systemPalette() const override;

  gdi::PixelView lockPixels(gdi::Access access) override;
  gdi::PixelView lockForWriting(const RECT& area) override;
  void unlockPixels(gdi::Access access) override;

  std::uint64_t generation() const override { return m_generation.load(std::memory_order_acquire); }
  std::vector<RECT> changedSince(std::uint64_t generation) const override;
  std::uint64_t waitForChange(std::uint64_t generation, int wakeFd, ChangeDeadline deadline) override;

 private:
  gdi::PixelView view() const;
  RECT whole() const { return {0, 0, width(), height()}; }

  mutable std::shared_mutex m_mutex;
  std::atomic<int> m_width{0};
  std::atomic<int> m_height{0};
  std::atomic<int> m_bitsPerPixel{0};
  std::vector<std::uint8_t> m_pixels;
  std::array<RgbQuad, 256> m_paletteQuads{};
  RECT m_writing{};  // the area of the write lock held, clipped

  // Apart from m_mutex so that changedSince can answer under the read lock.
  mutable std::mutex m_historyMutex;
  ChangeHistory m_history;                     // guarded by m_historyMutex
  std::atomic<std::uint64_t> m_generation{0};  // its count, advanced only under both locks
  ChangeSignal m_changed;                      // rung after m_generation moved
};

// The device's own framebuffer: screen() as its kind.
FrameBufferScreen& frameBuffer();

}  // namespace device
