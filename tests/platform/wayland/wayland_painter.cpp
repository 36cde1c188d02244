#include "platform/wayland/wayland_painter.h"

#include <wayland-protocols/xdg-shell-client-protocol.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace wayland_test {
namespace {

void onPing(void*, xdg_wm_base* shell, std::uint32_t serial) { xdg_wm_base_pong(shell, serial); }
const xdg_wm_base_listener kShell = {onPing};

void onClose(void*, xdg_toplevel*) {}

void onSurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
  xdg_surface_ack_configure(surface, serial);
  *static_cast<bool*>(data) = true;
}
const xdg_surface_listener kSurface = {onSurfaceConfigure};

}  // namespace

std::unique_ptr<WaylandPainter> WaylandPainter::open(const std::string& socket, std::string& error) {
  auto connection = device::WaylandConnection::open(socket, error);
  if (!connection) return nullptr;
  const auto* compositor = connection->find(wl_compositor_interface.name);
  const auto* shm = connection->find(wl_shm_interface.name);
  const auto* shell = connection->find(xdg_wm_base_interface.name);
  if (compositor == nullptr || shm == nullptr || shell == nullptr) {
    error = "the compositor offers no windows (wl_compositor, wl_shm, xdg_wm_base)";
    return nullptr;
  }
  std::unique_ptr<WaylandPainter> painter(new WaylandPainter(std::move(connection)));
  device::WaylandConnection& c = *painter->m_connection;
  painter->m_compositor = c.bind<wl_compositor>(*compositor, wl_compositor_interface, 4);
  painter->m_shm = c.bind<wl_shm>(*shm, wl_shm_interface, 1);
  painter->m_shell = c.bind<xdg_wm_base>(*shell, xdg_wm_base_interface, 1);
  xdg_wm_base_add_listener(painter->m_shell, &kShell, nullptr);
  painter->m_surface = wl_compositor_create_surface(painter->m_compositor);
  painter->m_xdgSurface = xdg_wm_base_get_xdg_surface(painter->m_shell, painter->m_surface);
  xdg_surface_add_listener(painter->m_xdgSurface, &kSurface, &painter->m_configured);
  painter->m_toplevel = xdg_surface_get_toplevel(painter->m_xdgSurface);
  static const xdg_toplevel_listener kToplevel = {sized, onClose, nullptr, nullptr};
  xdg_toplevel_add_listener(painter->m_toplevel, &kToplevel, painter.get());
  xdg_toplevel_set_app_id(painter->m_toplevel, "lumivue-painter");
  // A commit without a buffer asks for the first configure.
  wl_surface_commit(painter->m_surface);
  const auto deadline = std::chrono::steady_clock::now() + device::kWaylandAnswerBound;
  while (!painter->m_configured || painter->m_width == 0) {
    if (painter->m_configured) {
      // Left to choose a size: sway tiles, and sizes, only a window with a
      // picture. One pixel until then.
      painter->m_configured = false;
      painter->m_width = painter->m_height = 1;
      painter->m_pixels.assign(1, 0);
      painter->fill(0, 0, 1, 1, {});
      // The size given may have come while the pixel was shown.
      if (!painter->m_configured) painter->m_width = painter->m_height = 0;
      continue;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !c.dispatch(left)) break;
  }
  if (painter->m_width == 0) {
    error = "the compositor gave the window no size";
    return nullptr;
  }
  painter->m_pixels.assign(static_cast<std::size_t>(painter->m_width) * static_cast<std::size_t>(painter->m_height), 0);
  return painter;
}

WaylandPainter::WaylandPainter(std::unique_ptr<device::WaylandConnection> connection)
    : m_connection(std::move(connection)) {}

void WaylandPainter::sized(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*) {
  // 0 leaves the size to us, which sway never does for a tiled window.
  if (width <= 0 || height <= 0) return;
  auto* painter = static_cast<WaylandPainter*>(data);
  painter->m_width = width;
  painter->m_height = height;
}

WaylandPainter::~WaylandPainter() {
  if (m_toplevel != nullptr) xdg_toplevel_destroy(m_toplevel);
  if (m_xdgSurface != nullptr) xdg_surface_destroy(m_xdgSurface);
  if (m_surface != nullptr) wl_surface_destroy(m_surface);
  m_buffers.clear();
  if (m_shell != nullptr) xdg_wm_base_destroy(m_shell);
  if (m_shm != nullptr) wl_shm_destroy(m_shm);
  if (m_compositor != nullptr) wl_compositor_destroy(m_compositor);
  m_connection->roundTrip();
}

bool WaylandPainter::fill(int x, int y, int width, int height, device::Rgb color) {
  const std::uint32_t value = (std::uint32_t{color.red} << 16) | (std::uint32_t{color.green} << 8) | color.blue;
  for (int row = std::max(y, 0); row < std::min(y + height, m_height); ++row) {
    for (int column = std::max(x, 0); column < std::min(x + width, m_width); ++column) {
      m_pixels[static_cast<std::size_t>(row * m_width + column)] = value;
    }
  }
  auto buffer = device::WaylandShmBuffer::create(m_shm, {WL_SHM_FORMAT_XRGB8888, m_width, m_height, m_width * 4});
  if (!buffer) return false;
  std::memcpy(buffer->pixels(), m_pixels.data(), m_pixels.size() * sizeof m_pixels[0]);
  wl_surface_attach(m_surface, buffer->buffer(), 0, 0);
  wl_surface_damage_buffer(m_surface, x, y, width, height);
  wl_surface_commit(m_surface);
  m_buffers.push_back(std::move(buffer));
  return m_connection->roundTrip();
}

}  // namespace wayland_test
