// How long to wait before each new attempt to reach something that went
// away, such as an X display: a quarter of a second, then twice as long each
// time, up to 4 s. Something started again is found at once; something that
// stays away costs next to nothing.
#pragma once

#include <algorithm>
#include <chrono>

namespace device {

class RetryDelays {
 public:
  std::chrono::milliseconds next() {
    const std::chrono::milliseconds delay = m_next;
    m_next = std::min(m_next * 2, kLongest);
    return delay;
  }

 private:
  static constexpr std::chrono::milliseconds kFirst{250};
  static constexpr std::chrono::milliseconds kLongest{4000};
  std::chrono::milliseconds m_next = kFirst;
};

}  // namespace device
