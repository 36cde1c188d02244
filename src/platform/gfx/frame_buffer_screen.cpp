#include "platform/gfx/frame_buffer_screen.h"

#include <algorithm>

#include "platform/gfx/system_palette.h"

namespace device {
namespace {

std::array<RgbQuad, 256> paletteAsQuads() {
  std::array<RgbQuad, 256> quads{};
  const auto& palette = paletteDeviceColors();
  for (std::size_t i = 0; i < quads.size(); ++i) quads[i] = {palette[i].blue, palette[i].green, palette[i].red, 0};
  return quads;
}

int bytesPerPixel(int bitsPerPixel) { return bitsPerPixel / 8; }

}  // namespace

FrameBufferScreen::FrameBufferScreen(const ScreenMode& mode) : m_paletteQuads(paletteAsQuads()), m_history(RECT{}) {
  reset(mode);
}

void FrameBufferScreen::reset(const ScreenMode& requested) {
  const ScreenMode mode = isValidScreenMode(requested) ? requested : ScreenMode{};
  std::unique_lock lock(m_mutex);
  const std::size_t bytes = static_cast<std::size_t>(mode.width) * static_cast<std::size_t>(mode.height) *
                            static_cast<std::size_t>(bytesPerPixel(mode.bitsPerPixel));
  m_pixels.assign(bytes, 0);  // index 0 of the system palette is black too
  std::lock_guard history(m_historyMutex);
  m_width.store(mode.width, std::memory_order_relaxed);
  m_height.store(mode.height, std::memory_order_relaxed);
  m_bitsPerPixel.store(mode.bitsPerPixel, std::memory_order_relaxed);
  m_history.resize(whole());
  m_generation.store(m_history.generation(), std::memory_order_release);
  m_changed.notify();
}

const std::array<PaletteEntry, 256>& FrameBufferScreen::systemPalette() const { return paletteDeviceColors(); }

gdi::PixelView FrameBufferScreen::view() const {
  gdi::PixelView view;
  view.bitCount = bitsPerPixel();
  view.width = width();
  view.height = height();
  view.pitch = static_cast<std::ptrdiff_t>(view.width) * bytesPerPixel(view.bitCount);
  // Writers get their views only through the write locks; readers only read.
  view.topRow = const_cast<std::uint8_t*>(m_pixels.data());
  view.green6 = view.bitCount == 16;
  if (view.bitCount == 8) {
    view.colors = m_paletteQuads.data();
    view.colorCount = 256;
  }
  return view;
}

gdi::PixelView FrameBufferScreen::lockPixels(gdi::Access access) {
  if (access == gdi::Access::read) {
    m_mutex.lock_shared();
    return view();
  }
  return lockForWriting(whole());
}

gdi::PixelView FrameBufferScreen::lockForWriting(const RECT& area) {
  m_mutex.lock();
  m_writing = intersection(area, whole());
  return view();
}

void FrameBufferScreen::unlockPixels(gdi::Access access) {
  if (access == gdi::Access::read) {
    m_mutex.unlock_shared();
    return;
  }
  const bool changed = !isEmpty(m_writing);
  if (changed) {
    std::lock_guard history(m_historyMutex);
    m_history.add(m_writing);
    m_generation.store(m_history.generation(), std::memory_order_release);
  }
  m_mutex.unlock();
  if (changed) m_changed.notify();
}

std::vector<RECT> FrameBufferScreen::changedSince(std::uint64_t since) const {
  std::lock_guard history(m_historyMutex);
  return m_history.changedSince(since);
}

std::uint64_t FrameBufferScreen::waitForChange(std::uint64_t since, int wakeFd, ChangeDeadline deadline) {
  return m_changed.wait(m_generation, since, wakeFd, deadline);
}

FrameBufferScreen& frameBuffer() {
  static FrameBufferScreen theScreen{ScreenMode{}};
  return theScreen;
}

void initScreen(const ScreenMode& mode) { frameBuffer().reset(mode); }

}  // namespace device
