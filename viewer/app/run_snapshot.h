// The "snapshot" command: one whole frame, saved as PNG.
#pragma once

#include <ostream>

#include "viewer/app/command_line.h"

namespace lumivue::viewer {

// Throws ClientError when the device cannot be reached, sends no frame or a
// frame that cannot be decoded, or the file cannot be written.
void runSnapshot(const SnapshotCommand& command, std::ostream& out);

}  // namespace lumivue::viewer
