// Feeds arbitrary bytes to the command loop over a socket pair, as a viewer
// would send them, and checks that the compressor's stream for the same bytes
// decodes back to them.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "frame/compress.h"
#include "net/command_loop.h"
#include "platform/core/device_config.h"
#include "platform/gfx/screen.h"
#include "platform/ui/desktop.h"
#include "platform/ui/emulated_backend.h"
#include "platform/ui/resources.h"
#include "res/program_resources.h"
#include "viewer/protocol/token_stream.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Injected input must never reach anything outside this machine.
  device::DeviceConfig config;
  config.outboundLoopbackOnly = true;
  device::setConfig(config);
  // A small screen keeps every frame cheap.
  device::initScreen({37, 23, 16});
  device::paintDesktop();
  device::installResources(&ProgramResources());
  return 0;
}

namespace {

void ServeBytes(const std::uint8_t* data, std::size_t size) {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return;
  // The viewer side drains every reply so that the server never blocks on a full buffer.
  std::thread viewer([fd = pair[1], data, size] {
    std::size_t sent = 0;
    while (sent < size) {
      const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    std::uint8_t sink[65536];
    while (::recv(fd, sink, sizeof sink, 0) > 0) {
    }
    ::close(fd);
  });
  device::net::Socket server = device::net::Socket::adopt(pair[0]);
  device::EmulatedBackend backend;
  while (ServeCommand(server, backend) != 0) {
  }
  server.close();
  viewer.join();
}

void CheckRoundTrip(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  const int depth = static_cast<std::int8_t>(data[0]);
  std::vector<std::uint8_t> stream(2 * size + 3);
  const int written = CompressFrame(data, static_cast<int>(size), stream.data(), depth);
  if (written < 0 || static_cast<std::size_t>(written) > stream.size()) std::abort();
  std::vector<std::uint8_t> decoded;
  if (!lumivue::client::decodeTokenStream(stream.data(), static_cast<std::size_t>(written),
                                          lumivue::client::compressionUnit(depth), decoded)) {
    std::abort();
  }
  if (decoded != std::vector<std::uint8_t>(data, data + size)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ServeBytes(data, size);
  CheckRoundTrip(data, size);
  return 0;
}
