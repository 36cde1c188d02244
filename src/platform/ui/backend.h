// What the device serves a viewer: a screen to capture and the input that
// works it. The device itself is one backend (emulated_backend.h); a real
// display served in its place is another, each in a layer of its own. The
// program owns the backend and hands it to the workers; nothing reaches it
// any other way.
#pragma once

#include <functional>
#include <string_view>

#include "platform/gfx/capture_source.h"
#include "platform/ui/served_input.h"

namespace device {

class Backend {
 public:
  // What a real display's backend says as it goes (lost, back, watched
  // only): a line for the person who started the device and, when not
  // empty, a shorter state for its main dialog.
  using Reporter = std::function<void(std::string_view line, std::string_view state)>;

  virtual ~Backend() = default;
  virtual CaptureSource& capture() = 0;
  virtual ServedInput& input() = 0;

 protected:
  Backend() = default;
};

}  // namespace device
