#include "input/inject_input.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "input/input_event.h"
#include "platform/core/memory.h"
#include "platform/core/text_conversion.h"
#include "platform/core/thread.h"
#include "platform/ui/backend.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_position.h"

namespace {

using namespace device::input;

constexpr std::chrono::milliseconds kPause{100};

// How long a request waits for the device to handle its input. The next
// request must not overtake it (a character pasted while the previous one
// still sits on the clipboard would replace it), but a device that does not
// answer must not hold the viewer for long either.
constexpr std::chrono::milliseconds kHandledWait{1000};

constexpr std::uint32_t kMoveTo = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
constexpr std::uint32_t kDownAt = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN;
constexpr std::uint32_t kUpAt = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP;

void Key(device::ServedInput& input, std::uint8_t virtualKey, std::uint32_t flags) {
  input.inject({InjectedEvent::Kind::Key, flags, virtualKey, 0, 0});
}
void Mouse(device::ServedInput& input, std::uint32_t flags, std::int32_t x, std::int32_t y) {
  input.inject({InjectedEvent::Kind::Mouse, flags, 0, x, y});
}

void InjectKey(device::ServedInput& input, const InputEvent& event) {
  const bool release = event.uMsg == WM_KEYUP || event.uMsg == WM_SYSKEYUP;
  Key(input, static_cast<std::uint8_t>(event.wParam & 0xFF), release ? KEYEVENTF_KEYUP : 0);
}

void InjectPointer(device::ServedInput& input, const InputEvent& event) {
  const std::int32_t x = event.x;
  const std::int32_t y = event.y;
  switch (event.uMsg) {
    case WM_MOUSEMOVE: Mouse(input, kMoveTo, x, y); break;
    case WM_LBUTTONDOWN:
      Mouse(input, kMoveTo, x, y);
      Mouse(input, kDownAt, x, y);
      break;
    case WM_LBUTTONUP: Mouse(input, kUpAt, x, y); break;
    case WM_LBUTTONDBLCLK:
      Mouse(input, kMoveTo, x, y);
      Mouse(input, kDownAt, x, y);
      Mouse(input, kUpAt, x, y);
      device::sleepFor(kPause);
      Mouse(input, kDownAt, x, y);
      Mouse(input, kUpAt, x, y);
      break;
    case INPUT_TAP:
      Mouse(input, kMoveTo, 0, 0);
      Mouse(input, kDownAt, x, y);
      Mouse(input, kUpAt, x, y);
      break;
    case INPUT_PRESS_DRAG:
      Mouse(input, MOUSEEVENTF_MOVE, 0, 0);  // no movement: the button goes down where the pointer is
      Mouse(input, MOUSEEVENTF_LEFTDOWN, 0, 0);
      device::sleepFor(kPause);
      Mouse(input, kMoveTo, x, y);
      break;
    default: break;
  }
}

// The character arrives as up to two bytes of the ANSI code page: the first in
// bits 8-15, the second in bits 0-7. A lone byte sits in bits 0-7.
void InjectCharacter(device::ServedInput& input, const InputEvent& event) {
  const auto first = static_cast<char>((event.wParam >> 8) & 0xFF);
  const auto second = static_cast<char>(event.wParam & 0xFF);
  if (first == 0 && second == 0) return;

  auto* text = static_cast<char16_t*>(device::memory::localAlloc(device::memory::LMEM_ZEROINIT, 2 * sizeof(char16_t)));
  if (text == nullptr) return;
  const char bytes[3] = {first != 0 ? first : second, first != 0 ? second : '\0', '\0'};
  // On failure the zero-filled block stays empty text.
  device::multiByteToWide(bytes, text, 2);

  // A backend that types characters itself takes them as they are; bytes
  // that are no character give it nothing (no paste of what the clipboard holds).
  if (input.abilities().typesCharacters) {
    for (const char16_t* c = text; *c != 0; ++c) input.type(*c);
    device::memory::localFree(text);
    return;
  }

  if (!device::clipboard::open(nullptr)) {
    device::memory::localFree(text);
    return;
  }
  device::clipboard::empty();
  if (!device::clipboard::setData(device::clipboard::CF_UNICODETEXT, text)) device::memory::localFree(text);
  device::clipboard::close();

  Key(input, VK_CONTROL, 0);
  Key(input, VK_V, 0);
  Key(input, VK_V, KEYEVENTF_KEYUP);
  Key(input, VK_CONTROL, KEYEVENTF_KEYUP);
}

// Client coordinates travel as the low 16 bits of each, x low and y high.
LPARAM PackPoint(POINT point) {
  const auto x = static_cast<std::uint32_t>(point.x) & 0xFFFF;
  const auto y = static_cast<std::uint32_t>(point.y) & 0xFFFF;
  return static_cast<LPARAM>(x | (y << 16));
}

struct WindowTarget {
  HWND hwnd = nullptr;
  LPARAM lParam = 0;
};

WindowTarget FindWindowAt(std::int32_t x, std::int32_t y) {
  POINT point{x, y};
  HWND hwnd = device::windowFromPoint(point);
  if (hwnd == nullptr) return {};
  device::screenToClient(hwnd, point);
  return {hwnd, PackPoint(point)};
}

// A screen pixel as an absolute pointer position, 0..65535 across the screen:
// the smallest that lands on that pixel again, wherever the pointer's road
// drops the fraction.
std::uint16_t Absolute(std::int32_t pixel, int screenLength) {
  if (screenLength <= 0 || pixel <= 0) return 0;
  const std::int64_t absolute = (std::int64_t{pixel} * 65536 + screenLength - 1) / screenLength;
  return static_cast<std::uint16_t>(std::min<std::int64_t>(absolute, 65535));
}

// With no device windows to address, a window's events are the pointer's at
// that point of the screen served.
void InjectWindowEventAsPointer(device::Backend& backend, const InputEvent& event) {
  const device::CaptureSource& screen = backend.capture();
  InputEvent pointer = event;
  pointer.x = Absolute(event.x, screen.width());
  pointer.y = Absolute(event.y, screen.height());
  auto inject = [&backend, &pointer](std::uint32_t message) {
    pointer.uMsg = message;
    InjectPointer(backend.input(), pointer);
  };
  switch (event.uMsg) {
    case INPUT_WND_MOVE: inject(WM_MOUSEMOVE); break;
    case INPUT_WND_DOWN: inject(WM_LBUTTONDOWN); break;
    case INPUT_WND_UP: inject(WM_LBUTTONUP); break;
    case INPUT_WND_CLICK:
      inject(WM_LBUTTONDOWN);
      inject(WM_LBUTTONUP);
      break;
    case INPUT_WND_DBLCLK: inject(WM_LBUTTONDBLCLK); break;
    case INPUT_WND_DRAG: {
      const std::uint16_t toX = pointer.x;
      const std::uint16_t toY = pointer.y;
      pointer.x = Absolute(event.ptDownX, screen.width());
      pointer.y = Absolute(event.ptDownY, screen.height());
      inject(WM_LBUTTONDOWN);
      pointer.x = toX;
      pointer.y = toY;
      inject(WM_MOUSEMOVE);
      break;
    }
    default: break;
  }
}

void InjectIntoWindow(device::Backend& backend, const InputEvent& event) {
  if (!backend.input().abilities().ownWindows) return InjectWindowEventAsPointer(backend, event);
  const WPARAM wParam = event.wParam;
  auto post = [wParam](const WindowTarget& target, UINT message) {
    device::postMessage(target.hwnd, message, wParam, target.lParam);
  };
  if (event.uMsg == INPUT_WND_DRAG) {
    const WindowTarget down = FindWindowAt(event.ptDownX, event.ptDownY);
    if (down.hwnd != nullptr) {
      device::setForegroundWindow(down.hwnd);
      post(down, WM_LBUTTONDOWN);
    }
    const WindowTarget move = FindWindowAt(event.x, event.y);
    if (move.hwnd != nullptr) post(move, WM_MOUSEMOVE);
    return;
  }

  const WindowTarget target = FindWindowAt(event.x, event.y);
  if (target.hwnd == nullptr) return;
  switch (event.uMsg) {
    case INPUT_WND_MOVE: post(target, WM_MOUSEMOVE); break;
    case INPUT_WND_DOWN:
      device::setForegroundWindow(target.hwnd);
      post(target, WM_LBUTTONDOWN);
      break;
    case INPUT_WND_UP: post(target, WM_LBUTTONUP); break;
    case INPUT_WND_CLICK:
      device::setForegroundWindow(target.hwnd);
      post(target, WM_LBUTTONDOWN);
      post(target, WM_LBUTTONUP);
      break;
    case INPUT_WND_DBLCLK:
      device::setForegroundWindow(target.hwnd);
      post(target, WM_LBUTTONDOWN);
      post(target, WM_LBUTTONUP);
      device::sleepFor(kPause);
      post(target, WM_LBUTTONDBLCLK);
      post(target, WM_LBUTTONUP);
      break;
    default: break;
  }
}

}  // namespace

int InjectInput(device::Backend& backend, int requestLength, const std::uint8_t* request, int* replyLength,
                std::uint8_t** reply) {
  *replyLength = 0;
  *reply = nullptr;
  InputEvent event;
  if (requestLength < static_cast<int>(sizeof event)) return 0;
  std::memcpy(&event, request, sizeof event);
  device::ServedInput& input = backend.input();

  switch (event.uMsg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: InjectKey(input, event); break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case INPUT_TAP:
    case INPUT_PRESS_DRAG: InjectPointer(input, event); break;
    case WM_IME_CHAR: InjectCharacter(input, event); break;
    case INPUT_WND_MOVE:
    case INPUT_WND_DOWN:
    case INPUT_WND_UP:
    case INPUT_WND_CLICK:
    case INPUT_WND_DBLCLK:
    case INPUT_WND_DRAG: InjectIntoWindow(backend, event); break;
    default: return 0;
  }
  input.waitUntilHandled(kHandledWait);
  return 0;
}
