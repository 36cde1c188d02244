// The keyboard and pointer a viewer works: the device's own, which its
// windows take, or those of a real display served in the device's place.
// Calls come from the worker serving the viewer, one at a time.
#pragma once

#include <chrono>

#include "platform/ui/input.h"

namespace device {

class ServedInput {
 public:
  struct Abilities {
    // The served screen shows the device's windows, which a viewer's window
    // events address; without them those events are the pointer's.
    bool ownWindows = false;
    // Characters go in as typed (type() takes them) rather than pasted
    // through the device's clipboard.
    bool typesCharacters = false;
  };

  virtual ~ServedInput() = default;

  virtual Abilities abilities() const = 0;
  // A key or pointer event, as keyEvent and mouseEvent describe them: every
  // pointer event places the pointer, absolute 0..65535 across the screen
  // with MOUSEEVENTF_ABSOLUTE, else by pixels.
  virtual void inject(const input::InjectedEvent& event) = 0;
  // Types `character`; false when it cannot, with nothing done.
  virtual bool type(char16_t character) = 0;
  // Returns once everything injected so far has been handled, or after
  // `timeout`, returning false: a stuck consumer never holds the caller longer.
  virtual bool waitUntilHandled(std::chrono::milliseconds timeout) = 0;

 protected:
  ServedInput() = default;
};

}  // namespace device
