// The "connect" and "listen" commands: the device's live screen in a window.
#pragma once

#include <ostream>

#include "viewer/app/command_line.h"

namespace lumivue::viewer {

// Returns when the user closes the window or the frame limit is reached.
// Throws ClientError when the device cannot be reached or fails, and
// WindowError when there is no display.
void runView(const ViewCommand& command, std::ostream& out);

}  // namespace lumivue::viewer
