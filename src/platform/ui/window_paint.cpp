#include "platform/ui/window_paint.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/gfx/frame_buffer_screen.h"
#include "platform/ui/damage_region.h"
#include "platform/ui/input_fence.h"
#include "platform/ui/thread_queue.h"
#include "platform/ui/window_input.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_tree.h"

namespace device {
namespace {

struct PaintState {
  std::mutex mutex;
  std::shared_ptr<detail::ThreadQueue> owner;  // the thread that paints
  std::unique_ptr<Screen> desktop;
  std::unique_ptr<Screen> backBuffer;
  detail::DamageRegion damage;  // screen coordinates
};

PaintState& state() {
  static PaintState instance;
  return instance;
}

// The window being painted on this thread and where it paints.
thread_local HWND t_painting = nullptr;
thread_local PaintTarget t_target;

// The bytes of each row that `area` covers: every screen format is whole
// bytes a pixel.
struct RowSpan {
  std::size_t offset = 0;
  std::size_t bytes = 0;
};

RowSpan spanOf(const gdi::PixelView& view, const RECT& area) {
  const auto pixelBytes = static_cast<std::size_t>(view.bitCount / 8);
  return {static_cast<std::size_t>(area.left) * pixelBytes,
          static_cast<std::size_t>(area.right - area.left) * pixelBytes};
}

bool sameLayout(const gdi::PixelView& a, const gdi::PixelView& b) {
  return a.width == b.width && a.height == b.height && a.bitCount == b.bitCount;
}

void copyRows(const gdi::PixelView& from, const gdi::PixelView& to, const RECT& area) {
  const RowSpan span = spanOf(from, area);
  for (int y = area.top; y < area.bottom; ++y)
    std::memcpy(to.row(y) + span.offset, from.row(y) + span.offset, span.bytes);
}

void copyArea(Screen& from, Screen& to, const RECT& area) {
  gdi::SurfaceLock source(from, gdi::Access::read);
  gdi::SurfaceLock target(to, gdi::Access::write);
  if (sameLayout(source.view(), target.view())) copyRows(source.view(), target.view(), area);
}

// The rows of `area` in which the two screens differ, from the first to the
// last; empty when they agree there.
RECT differingRows(Screen& a, Screen& b, const RECT& area) {
  gdi::SurfaceLock left(a, gdi::Access::read);
  gdi::SurfaceLock right(b, gdi::Access::read);
  const gdi::PixelView& l = left.view();
  const gdi::PixelView& r = right.view();
  if (!sameLayout(l, r)) return {};
  const RowSpan span = spanOf(l, area);
  auto differs = [&](int y) { return std::memcmp(l.row(y) + span.offset, r.row(y) + span.offset, span.bytes) != 0; };
  int top = area.top;
  while (top < area.bottom && !differs(top)) ++top;
  if (top == area.bottom) return {};
  int bottom = area.bottom;
  while (!differs(bottom - 1)) --bottom;
  return {area.left, top, area.right, bottom};
}

// Copies `area` of the back buffer to the screen, which records just that area.
void present(Screen& back, const RECT& area) {
  Screen& target = screen();
  gdi::SurfaceLock source(back, gdi::Access::read);
  const gdi::PixelView view = target.lockForWriting(area);
  copyRows(source.view(), view, area);
  target.unlockPixels(gdi::Access::write);
}

void paintTree(HWND hwnd, Screen& target, const RECT& parentClip) {
  if ((windowStyle(hwnd) & WS_VISIBLE) == 0) return;
  const RECT rect = windowRect(hwnd);
  const RECT clip = intersection(rect, parentClip);
  if (isEmpty(clip)) return;
  const HWND outerWindow = std::exchange(t_painting, hwnd);
  const PaintTarget outerTarget = std::exchange(t_target, PaintTarget{&target, {rect.left, rect.top}, clip});
  sendMessage(hwnd, WM_PAINT, 0, 0);
  t_painting = outerWindow;
  t_target = outerTarget;
  for (HWND child : childrenOf(hwnd)) paintTree(child, target, clip);
}

// The desktop and every visible window that reaches into `area`, bottom to
// top, each clipped to it; the screen takes only the rows that came out
// different, so a repaint that changed nothing leaves it alone.
void compose(Screen& desktop, Screen& back, const RECT& area) {
  copyArea(desktop, back, area);
  for (HWND top : topLevelWindows()) paintTree(top, back, area);
  const RECT changed = differingRows(back, screen(), area);
  if (!isEmpty(changed)) present(back, changed);
}

}  // namespace

namespace detail {

void requestRepaint(const RECT& area) {
  if (isEmpty(area)) return;
  PaintState& s = state();
  std::shared_ptr<ThreadQueue> owner;
  {
    std::lock_guard lock(s.mutex);
    if (s.owner == nullptr) return;
    s.damage.add(area);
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
  const RECT whole{0, 0, real.width(), real.height()};
  copyArea(real, *desktop, whole);
  std::shared_ptr<detail::ThreadQueue> owner = detail::currentQueue();
  {
    std::lock_guard lock(s.mutex);
    s.owner = owner;
    s.desktop = std::move(desktop);
    s.backBuffer = std::make_unique<FrameBufferScreen>(ScreenMode{real.width(), real.height(), real.bitsPerPixel()});
    s.damage.take();
    s.damage.add(whole);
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
  s.damage.take();
}

void updateScreen() {
  PaintState& s = state();
  Screen* desktop = nullptr;
  Screen* back = nullptr;
  std::vector<RECT> areas;
  {
    std::lock_guard lock(s.mutex);
    if (s.damage.empty() || s.owner != detail::currentQueue()) return;
    areas = s.damage.take();
    desktop = s.desktop.get();
    back = s.backBuffer.get();
  }
  const RECT whole{0, 0, back->width(), back->height()};
  for (const RECT& area : areas) {
    const RECT clipped = intersection(area, whole);
    if (!isEmpty(clipped)) compose(*desktop, *back, clipped);
  }
}

}  // namespace device
