// How the frames are flowing, over the last second: the screen changes shown
// a second, bytes on the wire per reply, and how much smaller the wire makes
// them.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>

namespace lumivue::viewer {

struct FrameRate {
  double framesPerSecond = 0;         // replies that changed the picture
  double bytesPerFrame = 0;           // reply length field and payload, over every reply
  double compressionRatio = 0;        // frame bytes stood for / bytes received; 0 before any frame
  std::optional<double> roundTripMs;  // the link's round trip, once known
};

class FrameStats {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kWindow{1};

  // One frame reply: `wireBytes` received for a frame of `frameBytes`;
  // `shown` when it changed the picture. An unchanged screen costs a few wire
  // bytes for a whole frame, and shows nothing new.
  void record(Clock::time_point at, std::size_t wireBytes, std::size_t frameBytes, bool shown);

  // The replies recorded within kWindow before `now`.
  FrameRate rate(Clock::time_point now);

 private:
  struct Sample {
    Clock::time_point at;
    std::size_t wireBytes;
    std::size_t frameBytes;
    bool shown;
  };
  void forgetBefore(Clock::time_point start);

  std::deque<Sample> samples_;
};

}  // namespace lumivue::viewer
