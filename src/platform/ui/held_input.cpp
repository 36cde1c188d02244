#include "platform/ui/held_input.h"

#include <cstddef>

namespace device::input {
namespace {

thread_local HeldInputRelease* t_release = nullptr;

}  // namespace

HeldInputRelease::HeldInputRelease() : m_outer(t_release) { t_release = this; }

HeldInputRelease::~HeldInputRelease() {
  // What is released here is not followed again.
  t_release = m_outer;
  for (std::size_t key = 0; key < m_keys.size(); ++key) {
    if (m_keys.test(key)) keyEvent(static_cast<std::uint8_t>(key), 0, KEYEVENTF_KEYUP, 0);
  }
  // Without a position: the button comes up where the pointer is.
  if (m_button) mouseEvent(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
}

void HeldInputRelease::noteInjected(const InjectedEvent& event) {
  HeldInputRelease* release = t_release;
  if (release == nullptr) return;
  if (event.kind == InjectedEvent::Kind::Key) {
    release->m_keys.set(event.virtualKey, (event.flags & KEYEVENTF_KEYUP) == 0);
    return;
  }
  if ((event.flags & MOUSEEVENTF_LEFTDOWN) != 0) release->m_button = true;
  if ((event.flags & MOUSEEVENTF_LEFTUP) != 0) release->m_button = false;
}

}  // namespace device::input
