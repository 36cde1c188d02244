#include "platform/ui/held_input.h"

#include <cstddef>

namespace device {

using input::InjectedEvent;

HeldInputRelease::~HeldInputRelease() {
  ServedInput& inner = m_backend.input();
  for (std::size_t key = 0; key < m_keys.size(); ++key) {
    if (m_keys.test(key)) {
      inner.inject({InjectedEvent::Kind::Key, input::KEYEVENTF_KEYUP, static_cast<std::uint8_t>(key), 0, 0});
    }
  }
  // Without a position: the button comes up where the pointer is.
  if (m_button) inner.inject({InjectedEvent::Kind::Mouse, input::MOUSEEVENTF_LEFTUP, 0, 0, 0});
}

void HeldInputRelease::inject(const InjectedEvent& event) {
  if (event.kind == InjectedEvent::Kind::Key) {
    m_keys.set(event.virtualKey, (event.flags & input::KEYEVENTF_KEYUP) == 0);
  } else {
    if ((event.flags & input::MOUSEEVENTF_LEFTDOWN) != 0) m_button = true;
    if ((event.flags & input::MOUSEEVENTF_LEFTUP) != 0) m_button = false;
  }
  m_backend.input().inject(event);
}

}  // namespace device
