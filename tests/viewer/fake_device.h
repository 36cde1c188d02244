// A stand-in for the device on 127.0.0.1: it listens on a free port and
// accepts one viewer, or connects out to a listening viewer as the device's
// "connect to listening client" mode does, and plays a script against it on
// its own thread. Every wait is bounded, so a test that goes wrong ends
// instead of hanging.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

namespace lumivue::client::testing {

class FakeDevice {
 public:
  // The side of the conversation a script sees.
  class Peer {
   public:
    explicit Peer(FakeDevice& device, int fd) : device_(device), fd_(fd) {}
    // Reads exactly n request bytes (recorded for received()); nothing if the
    // viewer closed first or nothing came for a few seconds.
    std::optional<std::vector<std::uint8_t>> receive(std::size_t n);
    bool expect(std::size_t n) { return receive(n).has_value(); }
    // Sends the bytes, `piece` bytes per send.
    void send(std::span<const std::uint8_t> bytes, std::size_t piece = SIZE_MAX);
    // Waits until the viewer closes the connection (bounded).
    void holdUntilClosed();
    int fd() const { return fd_; }

   private:
    FakeDevice& device_;
    int fd_;
  };

  using Script = std::function<void(Peer&)>;

  // Listens on a free loopback port for one viewer.
  explicit FakeDevice(Script script);

  // Connects out to a viewer listening on 127.0.0.1:viewerPort, trying again
  // for up to 20 seconds while it is not listening yet.
  struct ConnectOut {
    std::uint16_t viewerPort;
  };
  FakeDevice(Script script, ConnectOut target);

  ~FakeDevice();
  FakeDevice(const FakeDevice&) = delete;
  FakeDevice& operator=(const FakeDevice&) = delete;

  // The port the device listens on, or the viewer's port it connects to.
  std::uint16_t port() const { return port_; }

  // Waits for the script to end; afterwards received() is complete.
  void join();

  // Every byte the viewer sent that the script read.
  std::vector<std::uint8_t> received();

 private:
  void run();
  void connectOut();
  void play(int fd);

  Script script_;
  int listenFd_ = -1;
  std::uint16_t port_ = 0;
  std::mutex mutex_;
  std::vector<std::uint8_t> received_;
  std::thread thread_;
};

// Bytes of a 32-bit little-endian value, for building replies.
std::vector<std::uint8_t> le32(std::uint32_t value);

}  // namespace lumivue::client::testing
