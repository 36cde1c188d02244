// A window of a test's own on a Wayland compositor, showing pixels the test
// chose: alone on sway's workspace it fills the output, so that its pixels
// are the output's, at the same places.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/screen.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_shm_buffer.h"

struct xdg_wm_base;
struct xdg_surface;
struct xdg_toplevel;

namespace wayland_test {

class WaylandPainter {
 public:
  // Null, with `error` set, when the window was not given a size in time.
  static std::unique_ptr<WaylandPainter> open(const std::string& socket, std::string& error);
  ~WaylandPainter();
  WaylandPainter(const WaylandPainter&) = delete;
  WaylandPainter& operator=(const WaylandPainter&) = delete;

  // The size the compositor gave the window.
  int width() const { return m_width; }
  int height() const { return m_height; }
  // Fills the area in the window's pixels and shows them, reporting that
  // area alone as changed; returns once the compositor has taken them.
  bool fill(int x, int y, int width, int height, device::Rgb color);

 private:
  explicit WaylandPainter(std::unique_ptr<device::WaylandConnection> connection);
  static void sized(void* data, xdg_toplevel* toplevel, std::int32_t width, std::int32_t height, wl_array* states);

  std::unique_ptr<device::WaylandConnection> m_connection;
  wl_compositor* m_compositor = nullptr;
  wl_shm* m_shm = nullptr;
  xdg_wm_base* m_shell = nullptr;
  wl_surface* m_surface = nullptr;
  xdg_surface* m_xdgSurface = nullptr;
  xdg_toplevel* m_toplevel = nullptr;
  int m_width = 0;
  int m_height = 0;
  bool m_configured = false;
  std::vector<std::uint32_t> m_pixels;  // what the window shows, XRGB8888
  // Every buffer shown, kept until the window goes: the compositor may read
  // one until it is replaced.
  std::vector<std::unique_ptr<device::WaylandShmBuffer>> m_buffers;
};

}  // namespace wayland_test
