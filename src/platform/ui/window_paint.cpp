#include "platform/ui/window_paint.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/ui/input_fence.h"
#include "platform/gfx/frame_buffer_screen.h"
#include "platform/ui/window_input.h"
#include "platform/ui/thread_queue.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_tree.h"

namespace device {
namespace {

struct PaintState {
  std::mutex mutex;
  std::shared_ptr<detail::ThreadQueue> owner;  // the thread that paints
  std::unique_ptr<Screen> desktop;
  std::unique_ptr<Screen> backBuffer;
  bool pending = false;
};

PaintState& state() {
  static PaintState instance;
  return instance;
}

// The window being painted on this thread and where it paints.
thread_local HWND t_painting = nullptr;
thread_local PaintTarget t_target;

RECT intersect(const RECT& a, const RECT& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

bool empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

void copyPixels(Screen& from, Screen& to) {
  gdi::SurfaceLock source(from, gdi::Access::read);
  gdi::SurfaceLock target(to, gdi::Access::write);
  const gdi::PixelView& s = source.view();
  const gdi::PixelView& t = target.view();
  if (s.width != t.width || s.height != t.height || s.bitCount != t.bitCount) return;
  const auto rowBytes = static_cast<std::size_t>((s.width * s.bitCount + 7) / 8);
  for (int y = 0; y < s.height; ++y) {
    if (std::memcmp(t.row(y), s.row(y), rowBytes) != 0) std::memcpy(t.row(y), s.row(y), rowBytes);
  }
}

bool samePixels(Screen& a, Screen& b) {
  gdi::SurfaceLock left(a, gdi::Access::read);
  gdi::SurfaceLock right(b, gdi::Access::read);
  const gdi::PixelView& l = left.view();
  const gdi::PixelView& r = right.view();
  const auto rowBytes = static_cast<std::size_t>((l.width * l.bitCount + 7) / 8);
  for (int y = 0; y < l.height; ++y) {
    if (std::memcmp(l.row(y), r.row(y), rowBytes) != 0) return false;
  }
  return true;
}

void paintTree(HWND hwnd, Screen& target, const RECT& parentClip) {
  if ((windowStyle(hwnd) & WS_VISIBLE) == 0) return;
  const RECT rect = windowRect(hwnd);
  const RECT clip = intersect(rect, parentClip);
  if (empty(clip)) return;
  const HWND outerWindow = std::exchange(t_painting, hwnd);
  const PaintTarget outerTarget = std::exchange(t_target, PaintTarget{&target, {rect.left, rect.top}, clip});
  sendMessage(hwnd, WM_PAINT, 0, 0);
  t_painting = outerWindow;
  t_target = outerTarget;
  for (HWND child : childrenOf(hwnd)) paintTree(child, target, clip);
}

}  // namespace

namespace detail {

void requestRepaint() {
  PaintState& s = state();
  std::shared_ptr<ThreadQueue> owner;
  {
    std::lock_guard lock(s.mutex);
    if (s.owner == nullptr) return;
    s.pending = true;
    owner = s.owner;
  }
  owner->requestPaint();
}

}  // namespace detail

PaintTarget beginPaint(HWND hwnd) { return hwnd == t_painting ? t_target : PaintTarget{}; }

void startWindowSystem() {
  PaintState& s = state();
  Screen& real = screen();
  auto desktop = std::make_unique<FrameBufferScreen>(ScreenMode{real.width(), real.height(), real.bitsPerPixel()});
  copyPixels(real, *desktop);
  std::shared_ptr<detail::ThreadQueue> owner = detail::currentQueue();
  {
    std::lock_guard lock(s.mutex);
    s.owner = owner;
    s.desktop = std::move(desktop);
    s.backBuffer = std::make_unique<FrameBufferScreen>(ScreenMode{real.width(), real.height(), real.bitsPerPixel()});
    s.pending = true;
  }
  owner->requestPaint();
  // Injected input, from whatever thread, is handled on this one in order.
  input::setInputSink([weak = std::weak_ptr<detail::ThreadQueue>(owner)](const input::InjectedEvent& event) {
    if (auto queue = weak.lock()) queue->post(detail::inputMessage(event));
  });
  input::setInputBarrier([weak = std::weak_ptr<detail::ThreadQueue>(owner)](std::chrono::milliseconds timeout) {
    auto queue = weak.lock();
    return !queue || detail::waitForInputFence(*queue, timeout);
  });
}

void stopWindowSystem() {
  input::setInputSink(nullptr);
  input::setInputBarrier(nullptr);
  PaintState& s = state();
  std::lock_guard lock(s.mutex);
  s.owner.reset();
  s.desktop.reset();
  s.backBuffer.reset();
  s.pending = false;
}

void updateScreen() {
  PaintState& s = state();
  Screen* desktop = nullptr;
  Screen* back = nullptr;
  {
    std::lock_guard lock(s.mutex);
    if (!s.pending || s.owner != detail::currentQueue()) return;
    s.pending = false;
    desktop = s.desktop.get();
    back = s.backBuffer.get();
  }
  copyPixels(*desktop, *back);
  const RECT whole{0, 0, back->width(), back->height()};
  for (HWND top : topLevelWindows()) paintTree(top, *back, whole);
  // An unchanged picture leaves the screen alone, so an idle device stays idle.
  if (!samePixels(*back, screen())) copyPixels(*back, screen());
}

}  // namespace device
