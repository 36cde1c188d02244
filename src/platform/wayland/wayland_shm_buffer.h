// A wl_buffer in memory shared with the compositor (an anonymous memfd),
// which the compositor copies an output into and we read from.
#pragma once

#include <wayland-client.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace device {

// How the compositor lays out a copy of its output.
struct WaylandShmLayout {
  std::uint32_t format = 0;  // a wl_shm format (WL_SHM_FORMAT_XRGB8888, ...)
  int width = 0;
  int height = 0;
  int stride = 0;  // bytes from one row to the next
  friend bool operator==(const WaylandShmLayout&, const WaylandShmLayout&) = default;
};

class WaylandShmBuffer {
 public:
  // Null when the memory cannot be had.
  static std::unique_ptr<WaylandShmBuffer> create(wl_shm* shm, const WaylandShmLayout& layout);
  ~WaylandShmBuffer();
  WaylandShmBuffer(const WaylandShmBuffer&) = delete;
  WaylandShmBuffer& operator=(const WaylandShmBuffer&) = delete;

  wl_buffer* buffer() const { return m_buffer; }
  const WaylandShmLayout& layout() const { return m_layout; }
  std::uint8_t* pixels() const { return m_pixels; }

 private:
  WaylandShmBuffer(const WaylandShmLayout& layout, std::uint8_t* pixels, std::size_t bytes)
      : m_layout(layout), m_pixels(pixels), m_bytes(bytes) {}

  WaylandShmLayout m_layout;
  std::uint8_t* m_pixels;
  std::size_t m_bytes;
  wl_buffer* m_buffer = nullptr;
};

}  // namespace device
