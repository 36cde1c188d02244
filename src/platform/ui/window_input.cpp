#include "platform/ui/window_input.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/gfx/screen.h"
#include "platform/ui/key_translation.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_tree.h"

namespace device {
namespace {

// A private number that no window sees: the queue hands it to routeInput.
constexpr UINT kInputMessage = 0x7F01;

constexpr auto kDoubleClickTime = std::chrono::milliseconds(500);
constexpr int kDoubleClickDistance = 4;

struct PointerState {
  POINT position;
  bool buttonDown = false;
  HWND lastDownWindow = nullptr;
  POINT lastDownAt;
  std::chrono::steady_clock::time_point lastDownTime;
  bool shift = false;
  bool control = false;
};

// Only the owning thread routes input, so no lock is needed beyond that.
PointerState& pointer() {
  static PointerState state;
  return state;
}

// The window messages one input event turns into. They are handed out before
// anything queued after the event, so the next key or tap is routed only
// once these have been handled (a Tab moves the focus before the next key).
std::vector<Message>& generated() {
  thread_local std::vector<Message> messages;
  return messages;
}

void deliver(HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
  generated().push_back({target, message, wParam, lParam});
}

bool enabledWithAncestors(HWND hwnd) {
  for (HWND w = hwnd; w != nullptr; w = parentOf(w)) {
    if (!isWindowEnabled(w)) return false;
  }
  return true;
}

// Absolute positions span 0..65535 across the screen in each direction.
int toPixel(std::int32_t absolute, int size) {
  const long long clamped = std::clamp<long long>(absolute, 0, 65535);
  return static_cast<int>(clamped * size / 65536);
}

void postMouse(HWND target, UINT message, POINT screenPoint, bool buttonDown) {
  POINT client = screenPoint;
  screenToClient(target, client);
  deliver(target, message, buttonDown ? MK_LBUTTON : 0, MAKELPARAM_POINT(client.x, client.y));
}

void routeMouse(const input::InjectedEvent& event) {
  PointerState& p = pointer();
  if (event.flags & input::MOUSEEVENTF_ABSOLUTE) {
    p.position = {toPixel(event.x, screen().width()), toPixel(event.y, screen().height())};
  } else {
    p.position.x = std::clamp(p.position.x + event.x, 0, screen().width() - 1);
    p.position.y = std::clamp(p.position.y + event.y, 0, screen().height() - 1);
  }
  HWND target = captureWindow();
  if (target == nullptr) target = windowFromPoint(p.position);

  if (event.flags & input::MOUSEEVENTF_MOVE) {
    if (target != nullptr && enabledWithAncestors(target)) postMouse(target, WM_MOUSEMOVE, p.position, p.buttonDown);
  }
  if (event.flags & input::MOUSEEVENTF_LEFTDOWN) {
    p.buttonDown = true;
    if (target != nullptr && enabledWithAncestors(target)) {
      const auto now = std::chrono::steady_clock::now();
      const bool twice = target == p.lastDownWindow && now - p.lastDownTime <= kDoubleClickTime &&
                         std::abs(p.position.x - p.lastDownAt.x) <= kDoubleClickDistance &&
                         std::abs(p.position.y - p.lastDownAt.y) <= kDoubleClickDistance;
      HWND top = topLevelOf(target);
      if (top != activeWindow() && (windowExStyle(top) & WS_EX_NOACTIVATE) == 0) setActiveWindow(top);
      postMouse(target, twice ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, p.position, true);
      // A third press starts a new pair.
      p.lastDownWindow = twice ? nullptr : target;
      p.lastDownAt = p.position;
      p.lastDownTime = now;
    }
  }
  if (event.flags & input::MOUSEEVENTF_LEFTUP) {
    p.buttonDown = false;
    if (target != nullptr && (captureWindow() == target || enabledWithAncestors(target))) {
      postMouse(target, WM_LBUTTONUP, p.position, false);
    }
  }
}

void routeKey(const input::InjectedEvent& event) {
  PointerState& p = pointer();
  const bool release = (event.flags & input::KEYEVENTF_KEYUP) != 0;
  if (event.virtualKey == VK_SHIFT) p.shift = !release;
  if (event.virtualKey == VK_CONTROL_KEY) p.control = !release;
  HWND target = focusWindow();
  if (target == nullptr) target = activeWindow();
  if (target == nullptr || !enabledWithAncestors(target)) return;
  deliver(target, release ? WM_KEYUP : WM_KEYDOWN, event.virtualKey, 0);
  if (!release) {
    const char16_t character = characterForKey(event.virtualKey, p.shift, p.control);
    if (character != 0) deliver(target, WM_CHAR, character, 0);
  }
}

}  // namespace

namespace detail {

std::vector<Message> routeInput(const input::InjectedEvent& event) {
  generated().clear();
  if (event.kind == input::InjectedEvent::Kind::Mouse) {
    routeMouse(event);
  } else {
    routeKey(event);
  }
  return std::exchange(generated(), {});
}

Message inputMessage(const input::InjectedEvent& event) {
  const WPARAM kind = event.kind == input::InjectedEvent::Kind::Mouse ? 1 : 0;
  const WPARAM wParam =
      kind | (static_cast<WPARAM>(event.virtualKey) << 8) | (static_cast<WPARAM>(event.flags & 0xFFFF) << 16);
  // Absolute positions are kept within the screen, relative moves within 16 bits.
  const bool absolute = (event.flags & input::MOUSEEVENTF_ABSOLUTE) != 0;
  auto pack = [absolute](std::int32_t v) {
    const std::int32_t kept = absolute ? std::clamp(v, 0, 65535) : std::clamp(v, -32768, 32767);
    return static_cast<std::uint32_t>(kept) & 0xFFFF;
  };
  const std::uint32_t x = pack(event.x);
  const std::uint32_t y = pack(event.y);
  return {nullptr, kInputMessage, wParam, static_cast<LPARAM>(x | (y << 16))};
}

bool isInputMessage(const Message& message) { return message.hwnd == nullptr && message.message == kInputMessage; }

input::InjectedEvent inputEventOf(const Message& message) {
  input::InjectedEvent event;
  event.kind = (message.wParam & 1) != 0 ? input::InjectedEvent::Kind::Mouse : input::InjectedEvent::Kind::Key;
  event.virtualKey = static_cast<std::uint8_t>((message.wParam >> 8) & 0xFF);
  event.flags = static_cast<std::uint32_t>((message.wParam >> 16) & 0xFFFF);
  const auto packed = static_cast<std::uint32_t>(message.lParam);
  const bool absolute = (event.flags & input::MOUSEEVENTF_ABSOLUTE) != 0;
  // Absolute positions are 0..65535; relative moves are signed.
  event.x = absolute ? static_cast<std::int32_t>(packed & 0xFFFF) : static_cast<std::int16_t>(packed & 0xFFFF);
  event.y = absolute ? static_cast<std::int32_t>(packed >> 16) : static_cast<std::int16_t>(packed >> 16);
  return event;
}

}  // namespace detail
}  // namespace device
