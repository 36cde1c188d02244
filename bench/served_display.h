// What the benchmarks of a real display served by the device share with
// those of its peers (an X display beside x11vnc, a Wayland compositor
// beside wayvnc): the area a change paints, its colours, how a viewer's
// frame is checked for it, and a server started as a process of its own.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/gfx/capture_source.h"

namespace bench {

struct Area {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// A colour for each change, never the one the area shows: the sequence goes
// on across benchmarks and their runs.
device::Rgb NextColor();

// The colour as a 32-bit served pixel and an RFB pixel hold it: 0x00RRGGBB.
std::uint32_t PixelValue(device::Rgb color);

// True when the viewer's frame shows the area in `value` (bottom-up rows of
// 32-bit pixels).
bool FrameShows(const std::vector<std::uint8_t>& frame, const Area& area, std::uint32_t value);

// `program` started with `arguments`, listening on loopback `port` within a
// bound; null, with the benchmark skipped and why, when it does not.
std::unique_ptr<ChildProcess> StartServer(benchmark::State& state, const std::string& program,
                                          const std::vector<std::string>& arguments, std::uint16_t port);

}  // namespace bench
