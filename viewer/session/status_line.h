// The one line that tells the user what the viewer sees: which device, its
// screen, the depth asked for, and how the frames flow. The window's title.
#pragma once

#include <string>

#include "viewer/protocol/frame_request.h"
#include "viewer/session/frame_stats.h"

namespace lumivue::viewer {

struct StatusFacts {
  std::string device;  // "host:port", or the address the device connected from
  int width = 0;
  int height = 0;
  client::FrameRequest depth;
  FrameRate rate;
};

// "16 bits", "8 bits grey", "24 bits reduced to 4".
std::string describeDepth(const client::FrameRequest& depth);

// e.g. "127.0.0.1:1024 - 240x320, 16 bits - 29.5 fps, 1.2 KiB/frame, 38.0:1,
// round trip 12 ms": the frames shown a second, not the requests.
std::string statusLine(const StatusFacts& facts);

// The line for the title of a window `windowWidth` pixels wide: the whole
// line where it fits, else the device and its frames a second, e.g.
// "127.0.0.1:1024 - 30 fps", which fits a handheld's screen at scale 1.
std::string titleLine(const StatusFacts& facts, int windowWidth);

}  // namespace lumivue::viewer
