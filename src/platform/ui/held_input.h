// Keys and the stylus that a viewer presses and leaves down are let go when
// its connection ends, so that the next viewer, or the device's own user,
// does not find Alt held. A connection is served through a HeldInputRelease
// in the place of the backend: it follows the keys and the left button that
// go in through it, and releases whatever is still down when it goes, the
// button where the pointer is.
#pragma once

#include <bitset>

#include "platform/ui/backend.h"

namespace device {

class HeldInputRelease final : public Backend, private ServedInput {
 public:
  explicit HeldInputRelease(Backend& backend) : m_backend(backend) {}
  ~HeldInputRelease() override;
  HeldInputRelease(const HeldInputRelease&) = delete;
  HeldInputRelease& operator=(const HeldInputRelease&) = delete;

  CaptureSource& capture() override { return m_backend.capture(); }
  ServedInput& input() override { return *this; }

 private:
  Abilities abilities() const override { return m_backend.input().abilities(); }
  void inject(const input::InjectedEvent& event) override;
  bool type(char16_t character) override { return m_backend.input().type(character); }
  bool waitUntilHandled(std::chrono::milliseconds timeout) override {
    return m_backend.input().waitUntilHandled(timeout);
  }

  Backend& m_backend;
  std::bitset<256> m_keys;
  bool m_button = false;
};

}  // namespace device
