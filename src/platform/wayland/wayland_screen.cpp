#include "platform/wayland/wayland_screen.h"

#include <utility>

#include "platform/gfx/system_palette.h"
#include "platform/wayland/wayland_output_capture.h"

namespace device {

std::unique_ptr<WaylandScreen> WaylandScreen::open(std::string_view socket, std::string& error) {
  std::unique_ptr<WaylandOutputCapture> capture = WaylandOutputCapture::open(socket, error);
  if (!capture) return nullptr;
  return std::unique_ptr<WaylandScreen>(new WaylandScreen(std::move(capture)));
}

WaylandScreen::WaylandScreen(std::unique_ptr<WaylandOutputCapture> capture)
    : m_capture(std::move(capture)), m_name(m_capture->name()), m_history(RECT{}) {
  std::lock_guard lock(m_mutex);
  takeSize();
}

WaylandScreen::~WaylandScreen() = default;

const std::array<PaletteEntry, 256>& WaylandScreen::systemPalette() const { return paletteDeviceColors(); }

void WaylandScreen::takeSize() const {
  const WaylandOutputCapture::Frame& frame = m_capture->frame();
  m_width = frame.width;
  m_height = frame.height;
  m_bitsPerPixel = frame.bitsPerPixel;
  m_history.resize({0, 0, frame.width, frame.height});
}

void WaylandScreen::collect() const {
  std::vector<RECT> changed;
  if (!m_capture->collect(changed)) return;
  const WaylandOutputCapture::Frame& frame = m_capture->frame();
  if (frame.width != m_width.load() || frame.height != m_height.load() || frame.bitsPerPixel != m_bitsPerPixel.load()) {
    takeSize();
    return;
  }
  for (const RECT& area : changed) m_history.add(area);
}

bool WaylandScreen::waitUntilLost(int wakeFd) const { return waitForHangUp(m_capture->fd(), wakeFd); }

bool WaylandScreen::reconnect(std::string& error) {
  std::unique_ptr<WaylandOutputCapture> capture = WaylandOutputCapture::open(m_name, error);
  if (!capture) return false;
  std::unique_lock lock(m_mutex);
  m_noReaders.wait(lock, [this] { return m_readers == 0; });
  m_capture.swap(capture);
  takeSize();
  return true;
}

std::uint64_t WaylandScreen::copies() const {
  std::lock_guard lock(m_mutex);
  return m_capture->copies();
}

gdi::PixelView WaylandScreen::lockForReading() {
  std::lock_guard lock(m_mutex);
  if (m_readers == 0) collect();
  ++m_readers;
  const WaylandOutputCapture::Frame& frame = m_capture->frame();
  gdi::PixelView view;
  view.topRow = frame.pixels;
  view.pitch = frame.stride;
  view.width = frame.width;
  view.height = frame.height;
  view.bitCount = frame.bitsPerPixel;
  view.green6 = view.bitCount == 16;
  return view;
}

void WaylandScreen::unlockReading() {
  std::lock_guard lock(m_mutex);
  if (--m_readers == 0) m_noReaders.notify_all();
}

std::uint64_t WaylandScreen::generation() const {
  std::lock_guard lock(m_mutex);
  if (m_readers == 0) collect();
  return m_history.generation();
}

std::vector<RECT> WaylandScreen::changedSince(std::uint64_t generation) const {
  std::lock_guard lock(m_mutex);
  if (m_readers == 0) collect();
  return m_history.changedSince(generation);
}

std::uint64_t WaylandScreen::waitForChange(std::uint64_t since, int wakeFd, ChangeDeadline deadline) {
  return waitOnConnection(since, wakeFd, deadline, [&] {
    std::unique_lock lock(m_mutex);
    // What came is taken only while nobody reads.
    m_noReaders.wait_until(lock, deadline, [this] { return m_readers == 0; });
    if (m_readers == 0) collect();
    return std::pair{m_history.generation(), m_capture->fd()};
  });
}

}  // namespace device
