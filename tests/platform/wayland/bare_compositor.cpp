#include "platform/wayland/bare_compositor.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-server.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace wayland_test {
namespace {

// The seat is only named in requests for other objects, so none of its own
// requests is answered.
void bindSeat(wl_client* client, void*, std::uint32_t version, std::uint32_t id) {
  wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
}

}  // namespace

std::unique_ptr<BareCompositor> BareCompositor::start(bool withSeat) {
  std::unique_ptr<BareCompositor> compositor(new BareCompositor);
  std::string folder = (std::filesystem::temp_directory_path() / "bare-compositor-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return nullptr;
  compositor->m_folder = folder;
  compositor->m_socketPath = folder + "/wayland-0";
  compositor->m_display = wl_display_create();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (compositor->m_display == nullptr || compositor->m_socketPath.size() >= sizeof address.sun_path) return nullptr;
  std::strcpy(address.sun_path, compositor->m_socketPath.c_str());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0 ||
      wl_display_add_socket_fd(compositor->m_display, fd) != 0) {
    ::close(fd);
    return nullptr;
  }
  if (withSeat) wl_global_create(compositor->m_display, &wl_seat_interface, 1, nullptr, bindSeat);
  compositor->m_thread = std::thread([display = compositor->m_display] { wl_display_run(display); });
  return compositor;
}

BareCompositor::~BareCompositor() {
  if (m_thread.joinable()) {
    wl_display_terminate(m_display);
    m_thread.join();
  }
  if (m_display != nullptr) wl_display_destroy(m_display);
  if (!m_folder.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }
}

}  // namespace wayland_test
