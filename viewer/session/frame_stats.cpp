#include "viewer/session/frame_stats.h"

namespace lumivue::viewer {

void FrameStats::record(Clock::time_point at, std::size_t wireBytes, std::size_t frameBytes, bool shown) {
  samples_.push_back({at, wireBytes, frameBytes, shown});
  forgetBefore(at - kWindow);
}

FrameRate FrameStats::rate(Clock::time_point now) {
  forgetBefore(now - kWindow);
  if (samples_.empty()) return {};
  double wire = 0;
  double frames = 0;
  double shown = 0;
  for (const Sample& sample : samples_) {
    wire += static_cast<double>(sample.wireBytes);
    frames += static_cast<double>(sample.frameBytes);
    shown += sample.shown ? 1 : 0;
  }
  const auto count = static_cast<double>(samples_.size());
  const double seconds = std::chrono::duration<double>(kWindow).count();
  return {shown / seconds, wire / count, wire > 0 ? frames / wire : 0, std::nullopt};
}

void FrameStats::forgetBefore(Clock::time_point start) {
  while (!samples_.empty() && samples_.front().at <= start) samples_.pop_front();
}

}  // namespace lumivue::viewer
