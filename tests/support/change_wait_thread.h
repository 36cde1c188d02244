// A capture source's wait for a change, under way in a thread of its own
// with no deadline to speak of: a test makes the change and then looks
// whether the wait ended by itself. One that a fault leaves going is ended
// through its wake pipe, so that the test can end.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <future>

#include "platform/gfx/capture_source.h"
#include "support/wait_for.h"

namespace test_support {

class ChangeWaitThread {
 public:
  ChangeWaitThread(device::CaptureSource& source, std::uint64_t since) {
    if (::pipe(m_wake) != 0) return;
    m_count = std::async(std::launch::async, [&source, since, wake = m_wake[0]] {
      return source.waitForChange(since, wake, std::chrono::steady_clock::now() + std::chrono::hours(1));
    });
  }
  ~ChangeWaitThread() {
    if (m_count.valid()) end();
    for (const int end : m_wake) {
      if (end >= 0) ::close(end);
    }
  }
  ChangeWaitThread(const ChangeWaitThread&) = delete;
  ChangeWaitThread& operator=(const ChangeWaitThread&) = delete;

  // True when the wait ends by itself within the bound, with the count it
  // returned in `count`.
  bool endsByItself(std::uint64_t& count) {
    if (!m_count.valid()) return false;
    const bool ended = m_count.wait_for(kWaitBound) == std::future_status::ready;
    if (!ended) end();
    count = m_count.get();
    return ended;
  }

 private:
  void end() {
    static_cast<void>(::write(m_wake[1], "x", 1));
    m_count.wait();
  }

  int m_wake[2] = {-1, -1};
  std::future<std::uint64_t> m_count;
};

}  // namespace test_support
