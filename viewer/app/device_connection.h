// How a command connects to a device: within its time-out, and telling the
// user once when the device keeps it waiting.
#pragma once

#include <chrono>
#include <ostream>
#include <string_view>

#include "viewer/protocol/connection.h"
#include "viewer/protocol/host_port.h"

namespace lumivue::viewer {

// What the user hears, after the program's name, when the first reply is a
// second late: the likeliest reason is that another viewer is being served.
inline constexpr std::string_view kWaitingNotice = "waiting: the device serves one viewer at a time";

// Connects to the device at `target`; the notice goes to `notices`. Throws
// ClientError.
client::Connection connectToDevice(const client::HostPort& target, std::chrono::milliseconds timeout,
                                   std::ostream& notices);

}  // namespace lumivue::viewer
