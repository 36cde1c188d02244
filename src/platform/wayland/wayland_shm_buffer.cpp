#include "platform/wayland/wayland_shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

namespace device {

std::unique_ptr<WaylandShmBuffer> WaylandShmBuffer::create(wl_shm* shm, const WaylandShmLayout& layout) {
  if (layout.width <= 0 || layout.height <= 0 || layout.stride < layout.width) return nullptr;
  const std::size_t bytes = static_cast<std::size_t>(layout.stride) * static_cast<std::size_t>(layout.height);
  const int fd = ::memfd_create("lumivue-wayland-frame", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  void* mapped = MAP_FAILED;
  if (::ftruncate(fd, static_cast<off_t>(bytes)) == 0) {
    mapped = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  if (mapped == MAP_FAILED) {
    ::close(fd);
    return nullptr;
  }
  std::unique_ptr<WaylandShmBuffer> buffer(new WaylandShmBuffer(layout, static_cast<std::uint8_t*>(mapped), bytes));
  // The pool only hands the memory over; the buffer keeps it shared.
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes));
  buffer->m_buffer = wl_shm_pool_create_buffer(pool, 0, layout.width, layout.height, layout.stride, layout.format);
  wl_shm_pool_destroy(pool);
  ::close(fd);
  return buffer;
}

WaylandShmBuffer::~WaylandShmBuffer() {
  wl_buffer_destroy(m_buffer);
  ::munmap(m_pixels, m_bytes);
}

}  // namespace device
