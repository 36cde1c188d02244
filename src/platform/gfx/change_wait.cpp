#include "platform/gfx/change_wait.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace device {
namespace {

// What is left of the wait, as ppoll takes it; zero once it is over.
timespec timeLeft(ChangeDeadline deadline) {
  const auto left = std::max(deadline - std::chrono::steady_clock::now(), ChangeDeadline::duration::zero());
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
  return {static_cast<time_t>(seconds.count()),
          static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds).count())};
}

}  // namespace

bool waitForSource(int sourceFd, int wakeFd, ChangeDeadline deadline) {
  pollfd watched[2] = {{sourceFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
  for (;;) {
    const timespec left = timeLeft(deadline);
    const int ready = ::ppoll(watched, 2, &left, nullptr);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || watched[1].revents != 0) return false;
    return (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
  }
}

bool waitForHangUp(int connectionFd, int wakeFd) {
  pollfd watched[2] = {{connectionFd, POLLRDHUP, 0}, {wakeFd, POLLIN, 0}};
  for (;;) {
    if (::poll(watched, 2, -1) < 0) continue;
    if (watched[1].revents != 0) return false;
    if (watched[0].revents != 0) return true;
  }
}

void ChangeSignal::notify() {
  std::lock_guard lock(m_mutex);
  const std::uint64_t one = 1;
  for (const int bell : m_bells) static_cast<void>(::write(bell, &one, sizeof one));
}

std::uint64_t ChangeSignal::wait(const std::atomic<std::uint64_t>& count, std::uint64_t since, int wakeFd,
                                 ChangeDeadline deadline) {
  const int bell = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (bell < 0) return count.load();
  {
    std::lock_guard lock(m_mutex);
    m_bells.push_back(bell);
  }
  // Rung from here on: a count moved before notify() took the lock is seen
  // below, one moved after rings the bell.
  std::uint64_t now = count.load();
  while (now == since && waitForSource(bell, wakeFd, deadline)) {
    std::uint64_t rung = 0;
    static_cast<void>(::read(bell, &rung, sizeof rung));
    now = count.load();
  }
  {
    std::lock_guard lock(m_mutex);
    m_bells.erase(std::find(m_bells.begin(), m_bells.end(), bell));
  }
  ::close(bell);
  return count.load();
}

}  // namespace device
