// The commands that work the device from a script: "tap", "key" and "type".
// Each makes one connection, sends its events and ends.
#pragma once

#include "viewer/app/command_line.h"

namespace lumivue::viewer {

// Taps the pixel (x, y). Throws ClientError, or runtime_error for a point off
// the screen.
void runTap(const TapCommand& command);

void runKey(const KeyCommand& command);

// Each character by its key on the device's US keyboard, or else by the
// character event.
void runType(const TypeCommand& command);

}  // namespace lumivue::viewer
