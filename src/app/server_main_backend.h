// The program's choice of what it serves: the device itself, or a real
// display the options name in its place. A real display's own reports go to
// standard error and, shortened, to the main dialog's state line.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/backend.h"

namespace device {
struct DeviceOptions;
}

struct CServedBackend {
  std::unique_ptr<device::Backend> backend;
  // What the start-up line says is served.
  std::string description;
  // A real display is served: the device's windows are not what viewers see.
  bool realDisplay = false;
};

// Null backend, having said why on standard error, when the display the
// options name cannot be served. A real display served beyond loopback is
// warned of here.
CServedBackend OpenServedBackend(const device::DeviceOptions& options);
