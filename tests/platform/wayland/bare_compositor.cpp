#include "platform/wayland/bare_compositor.h"

#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-server-protocol.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "support/e2e_label.h"

namespace wayland_test {

BareCompositor::BareCompositor() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lumivue-bare-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return;
  m_folder = pattern;
  const std::string path = m_folder + "/wayland-bare";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  test_support::ExpectE2eLabel("a Wayland compositor");
  const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listening < 0) return;
  if (::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listening, 8) != 0) {
    ::close(listening);
    return;
  }
  m_display = wl_display_create();
  // The display owns the socket once it took it.
  if (wl_display_add_socket_fd(m_display, listening) != 0) {
    ::close(listening);
    return;
  }
  wl_display_init_shm(m_display);
  wl_global_create(m_display, &wl_output_interface, 1, nullptr, bindOutput);
  m_stop = ::eventfd(0, EFD_CLOEXEC);
  m_stopWatch =
      wl_event_loop_add_fd(wl_display_get_event_loop(m_display), m_stop, WL_EVENT_READABLE, stopRequested, m_display);
  m_thread = std::thread([display = m_display] { wl_display_run(display); });
  m_socketPath = path;
}

BareCompositor::~BareCompositor() {
  if (m_thread.joinable()) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_stop, &one, sizeof one);
    m_thread.join();
  }
  // The loop frees only the sources taken out of it.
  if (m_stopWatch != nullptr) wl_event_source_remove(m_stopWatch);
  if (m_display != nullptr) wl_display_destroy(m_display);
  if (m_stop >= 0) ::close(m_stop);
  std::error_code ignored;
  if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
}

void BareCompositor::bindOutput(wl_client* client, void*, std::uint32_t version, std::uint32_t id) {
  // An output that describes nothing: enough to be found.
  wl_resource_create(client, &wl_output_interface, static_cast<int>(version), id);
}

int BareCompositor::stopRequested(int, std::uint32_t, void* data) {
  wl_display_terminate(static_cast<wl_display*>(data));
  return 0;
}

}  // namespace wayland_test
