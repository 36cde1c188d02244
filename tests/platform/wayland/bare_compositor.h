// A Wayland compositor of a test's own that offers an output and shared
// memory and nothing else (no wlr-screencopy): what a client makes of a
// compositor it cannot copy. It answers on a thread of its own, on a socket
// in a folder of its own, until the object goes.
#pragma once

#include <wayland-server-core.h>

#include <string>
#include <thread>

namespace wayland_test {

class BareCompositor {
 public:
  BareCompositor();
  ~BareCompositor();
  BareCompositor(const BareCompositor&) = delete;
  BareCompositor& operator=(const BareCompositor&) = delete;

  // Empty when it could not be set up.
  const std::string& socketPath() const { return m_socketPath; }

 private:
  static void bindOutput(wl_client* client, void* data, std::uint32_t version, std::uint32_t id);
  static int stopRequested(int fd, std::uint32_t mask, void* data);

  std::string m_folder;
  std::string m_socketPath;
  wl_display* m_display = nullptr;
  int m_stop = -1;  // an eventfd written to end the thread
  wl_event_source* m_stopWatch = nullptr;
  std::thread m_thread;
};

}  // namespace wayland_test
