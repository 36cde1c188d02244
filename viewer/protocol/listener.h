// The viewer's side of the device's "connect out" mode: the viewer listens and
// the device connects to it, after which the conversation is the same.
#pragma once

#include <chrono>
#include <cstdint>
#include <utility>

#include "viewer/protocol/host_port.h"
#include "viewer/protocol/socket.h"

namespace lumivue::client {

class Listener {
 public:
  // Listens on an IPv4 address (host name or dotted, "0.0.0.0" for all) and
  // port; port 0 picks a free one. Throws ClientError.
  static Listener open(const HostPort& local);

  // The port actually bound.
  std::uint16_t port() const { return port_; }

  // Waits for one device to connect and hands over its socket. Throws
  // ClientError(TimedOut) when none comes within the time-out.
  Socket acceptOne(std::chrono::milliseconds timeout = kNoTimeout);

 private:
  Listener(Socket socket, std::uint16_t port) : socket_(std::move(socket)), port_(port) {}

  Socket socket_;
  std::uint16_t port_;
};

}  // namespace lumivue::client
