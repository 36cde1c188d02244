// A System V shared memory segment attached both here and by the X display
// (MIT-SHM), so that images come without travelling through the socket. Only
// a display on this machine can share one; the segment goes when both sides
// have let go of it.
#pragma once

#include <xcb/shm.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace device {

class XSharedSegment {
 public:
  // A segment of `bytes` the display has attached; null when it cannot (no
  // MIT-SHM, a display reached over the network, or no segment to be had).
  static std::unique_ptr<XSharedSegment> attach(xcb_connection_t* connection, std::size_t bytes);
  ~XSharedSegment();
  XSharedSegment(const XSharedSegment&) = delete;
  XSharedSegment& operator=(const XSharedSegment&) = delete;

  xcb_shm_seg_t id() const { return m_id; }
  const std::uint8_t* data() const { return m_data; }
  std::uint8_t* data() { return m_data; }
  std::size_t size() const { return m_size; }

 private:
  XSharedSegment(xcb_connection_t* connection, xcb_shm_seg_t id, std::uint8_t* data, std::size_t size)
      : m_connection(connection), m_id(id), m_data(data), m_size(size) {}

  xcb_connection_t* m_connection;
  xcb_shm_seg_t m_id;
  std::uint8_t* m_data;
  std::size_t m_size;
};

}  // namespace device
