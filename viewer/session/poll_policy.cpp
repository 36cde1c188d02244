#include "viewer/session/poll_policy.h"

#include <algorithm>
#include <cmath>

namespace lumivue::viewer {

PollPolicy::PollPolicy(double maxFps)
    : fullRate_(maxFps > 0 ? std::min(kDisplayRate, maxFps) : kDisplayRate),
      stillRate_(std::min(kStillRate, fullRate_)),
      paced_(maxFps > 0),
      followUpPeriod_(maxFps > 0 && maxFps < kDisplayRate ? periodOf(maxFps) : Clock::duration::zero()) {}

PollPolicy::Clock::duration PollPolicy::periodOf(double rate) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
}

bool PollPolicy::lively(Clock::time_point now) const { return livelyAt_ && now - *livelyAt_ < kLivelyFor; }

double PollPolicy::rate(Clock::time_point now) const { return lively(now) ? fullRate_ : stillRate_; }

std::optional<PollPolicy::Clock::duration> PollPolicy::roundTrip() const {
  if (roundTrips_.empty()) return std::nullopt;
  return *std::min_element(roundTrips_.begin(), roundTrips_.end());
}

std::size_t PollPolicy::inFlightLimit(Clock::time_point now) const {
  const auto trip = roundTrip();
  if (!trip) return 1;
  const double held = std::ceil(std::chrono::duration<double>(*trip).count() * rate(now));
  return static_cast<std::size_t>(std::clamp(held, 1.0, static_cast<double>(kMaxInFlight)));
}

std::optional<PollPolicy::Clock::time_point> PollPolicy::nextRequest(Clock::time_point now) const {
  if (sent_.size() >= inFlightLimit(now)) return std::nullopt;
  if (!lastRequest_) return now;
  if (inputWaits_) return *lastRequest_ + followUpPeriod_;
  return paced_ ? *lastRequest_ + periodOf(rate(now)) : now;
}

void PollPolicy::frameRequestSent(Clock::time_point at) {
  sent_.push_back(at);
  lastRequest_ = at;
  inputWaits_ = false;
}

void PollPolicy::frameReplied(Clock::time_point at, bool changed) {
  if (!sent_.empty()) {
    roundTrips_.push_back(at - sent_.front());
    if (roundTrips_.size() > kRoundTripSamples) roundTrips_.pop_front();
    sent_.pop_front();
  }
  if (changed) livelyAt_ = at;
}

void PollPolicy::inputSent(Clock::time_point at) {
  livelyAt_ = at;
  inputWaits_ = true;
}

}  // namespace lumivue::viewer
