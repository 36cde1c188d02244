// How the frames are flowing, over the last second: frames a second, bytes on
// the wire per frame, and how much smaller the wire makes them.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

namespace lumivue::viewer {

struct FrameRate {
  double framesPerSecond = 0;
  double bytesPerFrame = 0;     // reply length field and payload
  double compressionRatio = 0;  // frame bytes stood for / bytes received; 0 before any frame
};

class FrameStats {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kWindow{1};

  // One frame reply: `wireBytes` received for a frame of `frameBytes`. An
  // unchanged screen costs a few wire bytes for a whole frame.
  void record(Clock::time_point at, std::size_t wireBytes, std::size_t frameBytes);

  // The replies recorded within kWindow before `now`.
  FrameRate rate(Clock::time_point now);

 private:
  struct Sample {
    Clock::time_point at;
    std::size_t wireBytes;
    std::size_t frameBytes;
  };
  void forgetBefore(Clock::time_point start);

  std::deque<Sample> samples_;
};

}  // namespace lumivue::viewer
