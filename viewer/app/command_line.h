// The viewer's command line: which command to run, against which device, with
// which options.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "viewer/app/usage_error.h"
#include "viewer/protocol/frame_request.h"
#include "viewer/protocol/host_port.h"
#include "viewer/session/frame_feed.h"

namespace lumivue::viewer {

// Longest wait for the device, for each piece of a reply (--timeout MS).
inline constexpr std::chrono::milliseconds kDefaultReplyTimeout{10000};

// help, --help: the usage text on standard output.
struct HelpCommand {};

struct InfoCommand {
  client::HostPort target;
  std::chrono::milliseconds timeout = kDefaultReplyTimeout;
};

struct SnapshotCommand {
  client::HostPort target;
  client::FrameRequest request;
  std::string output = "snapshot.png";
  std::chrono::milliseconds timeout = kDefaultReplyTimeout;
};

// connect and listen: the live view in a window.
struct ViewCommand {
  // connect: the device's address; listen: the local address to listen on.
  client::HostPort address;
  bool listen = false;
  FeedSettings feed;
  int scale = 1;
  bool viewOnly = false;  // --view-only: show the screen, send no input
  std::chrono::milliseconds timeout = kDefaultReplyTimeout;
};

struct TapCommand {
  client::HostPort target;
  int x = 0;  // device pixels
  int y = 0;
  std::chrono::milliseconds timeout = kDefaultReplyTimeout;
};

struct KeyCommand {
  enum class Action { PressAndRelease, Press, Release };
  client::HostPort target;
  std::uint8_t virtualKey = 0;
  Action action = Action::PressAndRelease;
  std::chrono::milliseconds timeout = kDefaultReplyTimeout;
};

struct TypeCommand {
  client::HostPort target;
  std::u32string text;
  std::chrono::milliseconds timeout = kDefaultReplyTimeout;
};

// web: the page and its WebSocket relay for a browser.
struct WebCommand {
  // The device's address, or with `listen` the local address it connects to.
  client::HostPort device;
  bool listen = false;
  // Where the page is served (--http): loopback unless told otherwise.
  client::HostPort http{"127.0.0.1", 8080};
  // The longest wait to connect to the device, and for a device that has
  // answered to begin each further answer; a first answer is awaited without
  // limit (web::BridgeOptions::deviceTimeout).
  std::chrono::milliseconds timeout = kDefaultReplyTimeout;
  // --view-only: the bridge relays no input to the device.
  bool viewOnly = false;
};

using Command = std::variant<HelpCommand, InfoCommand, SnapshotCommand, ViewCommand, TapCommand, KeyCommand,
                             TypeCommand, WebCommand>;

// Parses the arguments after the program name. "--help" among any command's
// options (before "--") asks for help too. Throws UsageError.
Command parseCommandLine(std::span<const std::string_view> arguments);

}  // namespace lumivue::viewer
