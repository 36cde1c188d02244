// How an injected event reaches a real display's keyboard and pointer: a key
// goes down or up; every pointer event places the pointer (absolute 0..65535
// across the screen, or by pixels) before the button it carries, as on the
// device. `Device` has key(virtualKey, down), pointerTo(x, y),
// pointerBy(dx, dy) and leftButton(down).
#pragma once

#include "platform/ui/input.h"

namespace device {

template <typename Device>
void deliverInjected(Device& device, const input::InjectedEvent& event) {
  if (event.kind == input::InjectedEvent::Kind::Key) {
    device.key(event.virtualKey, (event.flags & input::KEYEVENTF_KEYUP) == 0);
    return;
  }
  if ((event.flags & input::MOUSEEVENTF_ABSOLUTE) != 0) {
    device.pointerTo(event.x, event.y);
  } else {
    device.pointerBy(event.x, event.y);
  }
  if ((event.flags & input::MOUSEEVENTF_LEFTDOWN) != 0) device.leftButton(true);
  if ((event.flags & input::MOUSEEVENTF_LEFTUP) != 0) device.leftButton(false);
}

}  // namespace device
