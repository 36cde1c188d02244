// The viewer's command line: which command to run, against which device, with
// which options.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "client/frame_request.h"
#include "client/host_port.h"

namespace lumivue::viewer {

struct InfoCommand {
  client::HostPort target;
};

struct SnapshotCommand {
  client::HostPort target;
  client::FrameRequest request;
  std::string output = "snapshot.png";
};

using Command = std::variant<InfoCommand, SnapshotCommand>;

// Arguments the viewer cannot make sense of; the caller prints the usage text.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses the arguments after the program name. Throws UsageError.
Command parseCommandLine(std::span<const std::string_view> arguments);

}  // namespace lumivue::viewer
