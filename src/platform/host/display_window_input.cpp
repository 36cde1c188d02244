#include "platform/host/display_window_input.h"

#include "platform/host/display_window_keys.h"
#include "platform/ui/input.h"

namespace device {

using input::MOUSEEVENTF_ABSOLUTE;
using input::MOUSEEVENTF_LEFTDOWN;
using input::MOUSEEVENTF_LEFTUP;
using input::MOUSEEVENTF_MOVE;

void DisplayWindowInput::handle(const SDL_Event& event, const ViewRect& view, int screenWidth, int screenHeight) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      pointer(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, event.motion.x, event.motion.y, view, screenWidth, screenHeight);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT) break;
      // The device sees the stylus arrive, then touch down where it is.
      pointer(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, event.button.x, event.button.y, view, screenWidth, screenHeight);
      pointer(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN, event.button.x, event.button.y, view, screenWidth,
              screenHeight);
      m_stylusDown = true;
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT || !m_stylusDown) break;
      pointer(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP, event.button.x, event.button.y, view, screenWidth,
              screenHeight);
      m_stylusDown = false;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: key(event.key.keysym.sym, event.type == SDL_KEYDOWN); break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll();
      break;
    default: break;
  }
}

void DisplayWindowInput::pointer(std::uint32_t flags, int windowX, int windowY, const ViewRect& view, int screenWidth,
                                 int screenHeight) {
  m_lastPosition = absolutePosition(windowX, windowY, view, screenWidth, screenHeight);
  send({input::InjectedEvent::Kind::Mouse, flags, 0, m_lastPosition.x, m_lastPosition.y});
}

void DisplayWindowInput::key(SDL_Keycode sdlKey, bool down) {
  const auto virtualKey = virtualKeyForSdlKey(sdlKey);
  if (!virtualKey) return;
  // A held key repeats as further downs, as the device's own keyboard does;
  // a release the device never saw pressed is dropped.
  if (!down && !m_keysDown.test(*virtualKey)) return;
  m_keysDown.set(*virtualKey, down);
  send({input::InjectedEvent::Kind::Key, down ? 0u : input::KEYEVENTF_KEYUP, *virtualKey, 0, 0});
}

void DisplayWindowInput::releaseAll() {
  for (std::size_t virtualKey = 0; virtualKey < m_keysDown.size(); ++virtualKey) {
    if (m_keysDown.test(virtualKey)) {
      send({input::InjectedEvent::Kind::Key, input::KEYEVENTF_KEYUP, static_cast<std::uint8_t>(virtualKey), 0, 0});
    }
  }
  m_keysDown.reset();
  if (m_stylusDown) {
    send({input::InjectedEvent::Kind::Mouse, MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP, 0, m_lastPosition.x,
          m_lastPosition.y});
  }
  m_stylusDown = false;
}

void DisplayWindowInput::send(const input::InjectedEvent& event) {
  if (event.kind == input::InjectedEvent::Kind::Key) {
    input::keyEvent(event.virtualKey, 0, event.flags, 0);
  } else {
    input::mouseEvent(event.flags, event.x, event.y, 0, 0);
  }
}

}  // namespace device
