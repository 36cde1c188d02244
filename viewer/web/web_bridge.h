// lumivue-viewer web: serves the page and relays each of its WebSockets, byte
// for byte, to a TCP connection of its own to the device. The bridge never
// reads the device's protocol; the page speaks it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "viewer/web/bridge_options.h"

namespace lumivue::web {

class WebBridge {
 public:
  // Binds the page's address, and the device's when it connects out.
  // Throws BridgeError.
  explicit WebBridge(const BridgeOptions& options);
  ~WebBridge();
  WebBridge(const WebBridge&) = delete;
  WebBridge& operator=(const WebBridge&) = delete;

  std::uint16_t httpPort() const;
  // The port the device is awaited on; 0 when the bridge connects to it.
  std::uint16_t devicePort() const;
  const std::string& token() const;
  // What a browser opens: "http://HOST:PORT/?token=...", then "&device=HOST:PORT"
  // unless the device connects out, and "&view=only" when view-only.
  std::string pageAddress() const;

  // Serves on the calling thread until stop().
  void run();
  // Safe from any thread, also before run(); ends every connection.
  void stop();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace lumivue::web
