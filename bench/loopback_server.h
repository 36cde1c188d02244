// The device's listening worker in this process, on a loopback port the
// system picks, with one viewer connected to it through the viewer's own
// protocol client: requests travel a real TCP connection, and every wait on
// either side is bounded.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/thread.h"
#include "platform/ui/emulated_backend.h"
#include "platform/ui/window_types.h"
#include "viewer/protocol/connection.h"

namespace bench {

class LoopbackServer {
 public:
  LoopbackServer() = default;
  // Lets the viewer go and stops the worker.
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Starts the worker serving `backend` (null: the device's screen as it is)
  // and, unless told otherwise, connects the viewer. False, with `error`
  // saying why, when either does not happen within a few seconds. Without
  // the viewer the device is free for a client of the caller's own (it
  // serves one at a time). The backend outlives the server.
  bool start(std::string& error, bool connectViewer = true, device::Backend* backend = nullptr);

  // Only after start() succeeded with the viewer.
  lumivue::client::Connection& viewer() { return *m_viewer; }

  // The loopback port the worker listens on, after start() succeeded.
  std::uint16_t port() const { return m_port; }

 private:
  HWND m_window = nullptr;
  device::EmulatedBackend m_device;  // served unless start() was given another
  std::unique_ptr<device::Thread> m_worker;
  std::optional<lumivue::client::Connection> m_viewer;
  std::uint16_t m_port = 0;
};

}  // namespace bench
