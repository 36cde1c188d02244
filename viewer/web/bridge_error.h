// A bridge that cannot start: an address that cannot be bound or read.
#pragma once

#include <stdexcept>

namespace lumivue::web {

class BridgeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace lumivue::web
