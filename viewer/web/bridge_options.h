// Where the bridge serves the page and where it finds the device.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace lumivue::web {

struct Endpoint {
  std::string host;  // a host name or IPv4 address; listening takes an address only
  std::uint16_t port = 0;
};

struct BridgeOptions {
  // The page and its WebSockets: loopback unless told otherwise.
  Endpoint http{"127.0.0.1", 8080};
  // The device: connected to for each WebSocket, or, when it connects out,
  // listened for here and one of its connections taken for each WebSocket.
  Endpoint device;
  bool deviceConnectsOut = false;
  // The secret the page's address carries; empty makes a random one.
  std::string token;
  // --timeout: the longest wait for the connection to the device to be made,
  // and, once the device has begun to answer on a connection, for it to begin
  // answering each further request. The first answer is awaited without
  // limit: a device serving another viewer accepts the connection but answers
  // only once that viewer has gone, and the page says it is waiting. A device
  // that connects out is awaited without limit too.
  std::chrono::milliseconds deviceTimeout{10000};
  // --view-only: the device's screen only; no input reaches the device.
  bool viewOnly = false;
};

}  // namespace lumivue::web
