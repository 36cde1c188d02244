// Capture reads whatever screen the device has, through the screen interface
// alone: a screen that is not the framebuffer, holding the same pixels in
// rows of its own layout, gives the same frames.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "frame/capture.h"
#include "platform/core/memory.h"
#include "platform/gfx/screen.h"
#include "platform/gfx/system_palette.h"
#include "platform/ui/test_card.h"

namespace {

using device::gdi::Access;
using device::gdi::PixelView;

// Rows stored bottom-up with spare bytes after each; one thread, so no lock;
// every write counts as the whole screen.
class RowsScreen final : public device::Screen {
 public:
  RowsScreen(int width, int height, int bitsPerPixel)
      : m_width(width),
        m_height(height),
        m_bitsPerPixel(bitsPerPixel),
        m_stride(static_cast<std::ptrdiff_t>(width) * bitsPerPixel / 8 + 5),
        m_bytes(static_cast<std::size_t>(m_stride * height)) {
    const auto& palette = device::paletteDeviceColors();
    for (std::size_t i = 0; i < m_quads.size(); ++i)
      m_quads[i] = {palette[i].blue, palette[i].green, palette[i].red, 0};
  }

  int width() const override { return m_width; }
  int height() const override { return m_height; }
  int bitsPerPixel() const override { return m_bitsPerPixel; }
  const std::array<device::PaletteEntry, 256>& systemPalette() const override { return device::paletteDeviceColors(); }
  PixelView lockPixels(Access) override { return view(); }
  PixelView lockForWriting(const RECT&) override { return view(); }
  void unlockPixels(Access access) override {
    if (access == Access::write) ++m_generation;
  }
  std::uint64_t generation() const override { return m_generation; }
  std::vector<RECT> changedSince(std::uint64_t generation) const override {
    if (generation == m_generation) return {};
    return {{0, 0, m_width, m_height}};
  }
  // Changes only when the test writes, never during a wait.
  std::uint64_t waitForChange(std::uint64_t, int, std::chrono::steady_clock::time_point) override {
    return m_generation;
  }

 private:
  PixelView view() {
    PixelView v;
    v.topRow = m_bytes.data() + m_stride * (m_height - 1);
    v.pitch = -m_stride;
    v.width = m_width;
    v.height = m_height;
    v.bitCount = m_bitsPerPixel;
    v.green6 = m_bitsPerPixel == 16;
    if (m_bitsPerPixel == 8) {
      v.colors = m_quads.data();
      v.colorCount = 256;
    }
    return v;
  }

  int m_width;
  int m_height;
  int m_bitsPerPixel;
  std::ptrdiff_t m_stride;
  std::vector<std::uint8_t> m_bytes;
  std::array<device::RgbQuad, 256> m_quads{};
  std::uint64_t m_generation = 0;
};

// The framebuffer's rows copied into `screen`, which has the same mode.
void CopyFrameBufferInto(device::Screen& screen) {
  device::gdi::SurfaceLock from(device::screen(), Access::read);
  device::gdi::SurfaceLock to(screen, Access::write);
  const auto rowBytes = static_cast<std::size_t>(from.view().width * from.view().bitCount / 8);
  for (int y = 0; y < from.view().height; ++y) std::memcpy(to.view().row(y), from.view().row(y), rowBytes);
}

struct Request {
  int bitCount;
  int outputBits;
};

// Frames of `screen` at its own size, one a request.
std::vector<std::vector<std::uint8_t>> CaptureEach(device::CaptureSource& screen,
                                                   const std::vector<Request>& requests) {
  std::vector<std::vector<std::uint8_t>> frames;
  for (const Request& r : requests) {
    int length = 0;
    const auto frame = CaptureScreen(screen, screen.width(), screen.height(), r.bitCount, r.outputBits, &length);
    frames.emplace_back(frame.get(), frame.get() + (frame ? length : 0));
  }
  return frames;
}

TEST(CaptureOtherScreenTest, FramesOfAnotherScreenMatchTheFrameBuffersByteForByte) {
  const std::vector<Request> requests = {{16, 0}, {32, 0}, {24, 24}, {24, -24}, {24, 8}, {24, 2},
                                         {24, 1}, {8, 0},  {8, -1},  {4, 0},    {1, 0}};
  for (const int depth : {8, 16, 24, 32}) {
    SCOPED_TRACE(depth);
    device::initScreen({61, 37, depth});
    device::paintTestCard();
    const auto expected = CaptureEach(device::screen(), requests);
    RowsScreen other(61, 37, depth);
    CopyFrameBufferInto(other);
    // The framebuffer now differs in everything: size, depth and pixels.
    device::initScreen({7, 5, depth == 8 ? 32 : 8});
    const auto frames = CaptureEach(other, requests);
    for (std::size_t i = 0; i < requests.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << requests[i].bitCount << "/" << requests[i].outputBits);
      ASSERT_FALSE(expected[i].empty());
      EXPECT_EQ(frames[i], expected[i]);
    }
  }
  device::initScreen({});
}

}  // namespace
