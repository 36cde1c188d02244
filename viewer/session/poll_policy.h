// When the live view asks the device for its next frame, and how many frame
// requests it keeps on their way. A screen that moves, or that the user works,
// is asked for at the display's rate; a still one a few times a second. Over
// a slow link several requests travel at once, as many as the round trip
// holds at that rate, since the device answers them in order. The class reads
// no clock: every time is passed in.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>

namespace lumivue::viewer {

class PollPolicy {
 public:
  using Clock = std::chrono::steady_clock;

  static constexpr double kDisplayRate = 60;  // requests a second while lively
  static constexpr double kStillRate = 5;     // and while still
  static constexpr std::chrono::seconds kLivelyFor{2};
  static constexpr std::size_t kMaxInFlight = 8;
  static constexpr std::size_t kRoundTripSamples = 16;

  // `maxFps` caps the rates (fractions too); 0 paces nothing, leaving only
  // the in-flight limit, which then counts at the display's rate.
  explicit PollPolicy(double maxFps);

  // When the next frame request may go: at or before `now` means at once;
  // nothing means not until a reply is in.
  std::optional<Clock::time_point> nextRequest(Clock::time_point now) const;

  void frameRequestSent(Clock::time_point at);
  // The reply to the oldest outstanding frame request; `changed` when it
  // changed the picture.
  void frameReplied(Clock::time_point at, bool changed);
  // Input went out: the user waits for its echo, so the screen is lively and
  // a frame request may follow at once.
  void inputSent(Clock::time_point at);

  bool lively(Clock::time_point now) const;
  // Requests a second now: the display's rate or the still rate, within the cap.
  double rate(Clock::time_point now) const;
  // clamp(ceil(round trip * rate), 1, kMaxInFlight); 1 before any reply.
  std::size_t inFlightLimit(Clock::time_point now) const;
  std::size_t inFlight() const { return sent_.size(); }
  // The smallest request-to-reply time of the last kRoundTripSamples replies:
  // a reply queued behind others takes longer than the link does.
  std::optional<Clock::duration> roundTrip() const;

 private:
  static Clock::duration periodOf(double rate);

  double fullRate_;
  double stillRate_;
  bool paced_;
  // Between requests that follow input: only a cap below the display's rate.
  Clock::duration followUpPeriod_;
  std::deque<Clock::time_point> sent_;  // outstanding frame requests, oldest first
  std::deque<Clock::duration> roundTrips_;
  std::optional<Clock::time_point> lastRequest_;
  std::optional<Clock::time_point> livelyAt_;
  bool inputWaits_ = false;  // input went out after the last frame request
};

}  // namespace lumivue::viewer
