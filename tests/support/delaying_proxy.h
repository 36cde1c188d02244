// A TCP relay on 127.0.0.1 that holds everything it forwards for a fixed time
// each way, as a long link does: a viewer talks to it as to the device, and
// the device's round trip grows by twice the delay. It relays one connection
// with two threads, one a direction, keeping each direction's bytes in order.
// Every wait also watches for stop, so the relay ends at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <thread>

namespace test_support {

class DelayingProxy {
 public:
  // Listens on a free loopback port; the first connection is relayed to
  // 127.0.0.1:targetPort with `oneWay` added in each direction.
  DelayingProxy(std::uint16_t targetPort, std::chrono::milliseconds oneWay);
  // Stops: ends the relay and closes both connections.
  ~DelayingProxy();
  DelayingProxy(const DelayingProxy&) = delete;
  DelayingProxy& operator=(const DelayingProxy&) = delete;

  std::uint16_t port() const { return port_; }

 private:
  void accept();
  void relay(int from, int to);

  std::uint16_t targetPort_;
  std::chrono::milliseconds oneWay_;
  int listenFd_ = -1;
  std::uint16_t port_ = 0;
  int stopPipe_[2] = {-1, -1};  // readable once stopping
  int clientFd_ = -1;
  int targetFd_ = -1;
  std::thread acceptor_;
  std::thread toTarget_;
  std::thread toClient_;
};

}  // namespace test_support
