// Arguments the viewer cannot make sense of; the message says which, in one line.
#pragma once

#include <stdexcept>

namespace lumivue::viewer {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace lumivue::viewer
