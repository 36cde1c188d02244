#include "platform/core/cancellation.h"

#include <sys/socket.h>

namespace device {
namespace {
thread_local CancellationState* t_current = nullptr;
}

CancellationState* currentCancellation() { return t_current; }
void setCurrentCancellation(CancellationState* state) { t_current = state; }

bool CancellationState::cancelled() const {
  std::lock_guard lock(m_mutex);
  return m_cancelled;
}

void CancellationState::cancel() {
  {
    std::lock_guard lock(m_mutex);
    m_cancelled = true;
    for (int fd : m_sockets) ::shutdown(fd, SHUT_RDWR);
  }
  m_wake.notify_all();
}

void CancellationState::addSocket(int fd) {
  std::lock_guard lock(m_mutex);
  m_sockets.insert(fd);
  if (m_cancelled) ::shutdown(fd, SHUT_RDWR);
}

void CancellationState::removeSocket(int fd) {
  std::lock_guard lock(m_mutex);
  m_sockets.erase(fd);
}

bool CancellationState::sleepFor(std::chrono::milliseconds duration) {
  std::unique_lock lock(m_mutex);
  return !m_wake.wait_for(lock, duration, [this] { return m_cancelled; });
}

}  // namespace device
