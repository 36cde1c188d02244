// The "web" command: the device in a browser, through the web bridge.
#pragma once

#include <ostream>

#include "viewer/app/command_line.h"

namespace lumivue::viewer {

// Prints the page's address (with its token) and serves until the process is
// ended. Throws web::BridgeError when an address cannot be bound.
void runWeb(const WebCommand& command, std::ostream& out);

}  // namespace lumivue::viewer
