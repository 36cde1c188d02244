#include "platform/xdisplay/x_shared_segment.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>

#include "platform/xdisplay/x_connection.h"

namespace device {
namespace {

// A segment id means nothing to a display on another machine, which might
// even attach an unrelated segment of its own by that number.
bool onThisMachine(xcb_connection_t* connection) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(xcb_get_file_descriptor(connection), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return false;
  }
  return address.ss_family == AF_UNIX;
}

bool displayHasSharedMemory(xcb_connection_t* connection) {
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
  if (extension == nullptr || extension->present == 0) return false;
  const XReply<xcb_shm_query_version_reply_t> version(
      xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr));
  return version != nullptr;
}

}  // namespace

std::unique_ptr<XSharedSegment> XSharedSegment::attach(xcb_connection_t* connection, std::size_t bytes) {
  if (bytes == 0 || !onThisMachine(connection) || !displayHasSharedMemory(connection)) return nullptr;
  const int segment = ::shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (segment < 0) return nullptr;
  void* mapped = ::shmat(segment, nullptr, 0);
  if (mapped == reinterpret_cast<void*>(-1)) {
    ::shmctl(segment, IPC_RMID, nullptr);
    return nullptr;
  }
  const xcb_shm_seg_t id = xcb_generate_id(connection);
  const XError refused =
      requestError(connection, xcb_shm_attach_checked(connection, id, static_cast<std::uint32_t>(segment), 0));
  // Marked for removal at once: it lasts while attached, and no crash leaves it behind.
  ::shmctl(segment, IPC_RMID, nullptr);
  if (refused) {
    ::shmdt(mapped);
    return nullptr;
  }
  return std::unique_ptr<XSharedSegment>(new XSharedSegment(connection, id, static_cast<std::uint8_t*>(mapped), bytes));
}

XSharedSegment::~XSharedSegment() {
  xcb_shm_detach(m_connection, m_id);
  xcb_flush(m_connection);
  ::shmdt(m_data);
}

}  // namespace device
