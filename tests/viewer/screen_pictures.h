// Pictures of the emulated screen as the device's frame pipeline delivers them,
// for comparing with what the viewer shows.
#pragma once

#include "viewer/protocol/frame_request.h"
#include "viewer/protocol/rgba_image.h"

namespace lumivue::client::testing {

// A fresh 240x320 16-bit screen: white, a red square at the top left, a blue
// one at the bottom right; and no stored frame on the device.
void resetDeviceScreen();

// Stores a frame of another picture on the device, as an earlier viewer
// would have left it, of the same length as a frame at `depth` of the screen.
void leaveStaleReference(const FrameRequest& depth);

// The whole screen at the depth of `depth`, decoded; the device's stored
// frame is not touched.
RgbaImage screenPicture(const FrameRequest& depth);

}  // namespace lumivue::client::testing
