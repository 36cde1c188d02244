// The "info" command: one "A" request.
#pragma once

#include <ostream>

#include "viewer/app/command_line.h"

namespace lumivue::viewer {

// Prints e.g. "240x320 at 16 bits per pixel". Throws ClientError.
void runInfo(const InfoCommand& command, std::ostream& out);

}  // namespace lumivue::viewer
