#include "platform/core/cancellation.h"

#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace device {
namespace {
thread_local CancellationState* t_current = nullptr;
}

CancellationState* currentCancellation() { return t_current; }
void setCurrentCancellation(CancellationState* state) { t_current = state; }

CancellationState::CancellationState() : m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CancellationState::~CancellationState() {
  if (m_wakeFd >= 0) ::close(m_wakeFd);
}

bool CancellationState::cancelled() const {
  std::lock_guard lock(m_mutex);
  return m_cancelled;
}

void CancellationState::cancel() {
  {
    std::lock_guard lock(m_mutex);
    m_cancelled = true;
    for (int fd : m_sockets) ::shutdown(fd, SHUT_RDWR);
    if (m_wakeFd >= 0) {
      const std::uint64_t one = 1;
      [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
    }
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
