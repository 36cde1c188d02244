#include "served_display.h"

#include <chrono>

#include "viewer/protocol/frame_layout.h"

namespace bench {
namespace {

constexpr std::chrono::seconds kStartBound{20};

}  // namespace

device::Rgb NextColor() {
  static std::uint8_t shade = 0;
  shade = static_cast<std::uint8_t>(shade + 37);
  return {shade, 128, static_cast<std::uint8_t>(255 - shade)};
}

std::uint32_t PixelValue(device::Rgb color) {
  return std::uint32_t{color.red} << 16 | std::uint32_t{color.green} << 8 | color.blue;
}

bool FrameShows(const std::vector<std::uint8_t>& frame, const Area& area, std::uint32_t value) {
  const lumivue::client::FrameLayout layout = lumivue::client::parseFrameLayout(frame);
  for (int y = area.y; y < area.y + area.height; ++y) {
    const std::uint8_t* row = frame.data() + layout.pixelOffset + (layout.height - 1 - y) * layout.stride;
    for (int x = area.x; x < area.x + area.width; ++x) {
      const std::uint8_t* pixel = row + x * 4;
      if ((std::uint32_t{pixel[2]} << 16 | std::uint32_t{pixel[1]} << 8 | pixel[0]) != value) return false;
    }
  }
  return true;
}

std::unique_ptr<ChildProcess> StartServer(benchmark::State& state, const std::string& program,
                                          const std::vector<std::string>& arguments, std::uint16_t port) {
  std::string error;
  auto server = ChildProcess::start(program, arguments, error);
  if (!server) {
    state.SkipWithError(error.c_str());
  } else if (!WaitUntilListening(port, kStartBound) || !server->running()) {
    state.SkipWithError((program + " did not listen on its port").c_str());
    server.reset();
  }
  return server;
}

}  // namespace bench
