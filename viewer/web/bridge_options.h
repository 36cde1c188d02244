// Where the bridge serves the page and where it finds the device.
#pragma once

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
};

}  // namespace lumivue::web
