// The window could not be opened or drawn in: no display, or SDL refused.
#pragma once

#include <stdexcept>

namespace lumivue::viewer {

class WindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace lumivue::viewer
