// The device serving itself: its screen, and its own input stream, which the
// window system takes in order and which the viewer's window events address
// directly. Characters are pasted through the device's clipboard.
#pragma once

#include "platform/ui/backend.h"

namespace device {

class EmulatedBackend final : public Backend, private ServedInput {
 public:
  EmulatedBackend() = default;
  CaptureSource& capture() override;
  ServedInput& input() override { return *this; }

 private:
  Abilities abilities() const override { return {.ownWindows = true, .typesCharacters = false}; }
  void inject(const input::InjectedEvent& event) override;
  bool type(char16_t) override { return false; }
  bool waitUntilHandled(std::chrono::milliseconds timeout) override;
};

}  // namespace device
