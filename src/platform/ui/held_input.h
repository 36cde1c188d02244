// Keys and the stylus that a viewer presses and leaves down are let go when
// its connection ends, so that the next viewer, or the device's own user,
// does not find Alt held. While a HeldInputRelease lives, the keys and the
// left button injected on its thread (keyEvent, mouseEvent) are followed;
// whatever is still down when it goes is released through the same road,
// the button where the pointer is. Injection on other threads, such as the
// device window's, is not followed.
#pragma once

#include <bitset>

#include "platform/ui/input.h"

namespace device::input {

class HeldInputRelease {
 public:
  HeldInputRelease();
  ~HeldInputRelease();
  HeldInputRelease(const HeldInputRelease&) = delete;
  HeldInputRelease& operator=(const HeldInputRelease&) = delete;

  // The injection tells this thread's release what went in.
  static void noteInjected(const InjectedEvent& event);

 private:
  std::bitset<256> m_keys;
  bool m_button = false;
  HeldInputRelease* m_outer;  // one started further out on the thread, if any
};

}  // namespace device::input
