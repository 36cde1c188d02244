#include "viewer/session/poll_policy.h"

#include <gtest/gtest.h>

namespace lumivue::viewer {
namespace {

using namespace std::chrono_literals;
using Clock = PollPolicy::Clock;
using std::chrono::milliseconds;

const Clock::time_point kStart{};

// A policy that has seen one reply, changed or not, `trip` after its request;
// the reply came in at kStart + 1 s.
PollPolicy afterOneReply(double maxFps, Clock::duration trip, bool changed) {
  PollPolicy policy(maxFps);
  policy.frameRequestSent(kStart + 1s - trip);
  policy.frameReplied(kStart + 1s, changed);
  return policy;
}

TEST(PollPolicy, TheFirstRequestGoesAtOnceAndAloneUntilARoundTripIsKnown) {
  PollPolicy policy(60);
  EXPECT_EQ(policy.nextRequest(kStart), kStart);
  EXPECT_EQ(policy.inFlightLimit(kStart), 1u);
  EXPECT_FALSE(policy.roundTrip());
  policy.frameRequestSent(kStart);
  EXPECT_EQ(policy.inFlight(), 1u);
  EXPECT_FALSE(policy.nextRequest(kStart + 10s));
}

// Lively while a changed reply or input is less than two seconds old; the
// rates are the display's and the still one, each within the cap.
TEST(PollPolicy, LivelyAndStill) {
  struct Case {
    const char* name;
    double maxFps;
    bool changed;  // the reply at kStart + 1 s
    bool input;    // input at kStart + 2 s
    milliseconds at;
    bool lively;
    double rate;
  };
  const Case cases[] = {
      {"changed reply, just after", 60, true, false, 1000ms, true, 60},
      {"changed reply, 1.99 s on", 60, true, false, 2990ms, true, 60},
      {"changed reply, 2 s on", 60, true, false, 3000ms, false, 5},
      {"unchanged reply", 60, false, false, 1000ms, false, 5},
      {"unchanged reply then input", 60, false, true, 2000ms, true, 60},
      {"unchanged reply then input, 1.99 s on", 60, false, true, 3990ms, true, 60},
      {"unchanged reply then input, 2 s on", 60, false, true, 4000ms, false, 5},
      {"cap below the display's rate", 10, true, false, 1000ms, true, 10},
      {"cap below the still rate", 2, false, false, 1000ms, false, 2},
      {"cap above the display's rate", 200, true, false, 1000ms, true, 60},
      {"no pacing counts at the display's rate", 0, true, false, 1000ms, true, 60},
  };
  for (const Case& c : cases) {
    PollPolicy policy = afterOneReply(c.maxFps, 1ms, c.changed);
    if (c.input) policy.inputSent(kStart + 2s);
    EXPECT_EQ(policy.lively(kStart + c.at), c.lively) << c.name;
    EXPECT_DOUBLE_EQ(policy.rate(kStart + c.at), c.rate) << c.name;
  }
}

TEST(PollPolicy, RequestsKeepToTheRateOfTheMoment) {
  struct Case {
    const char* name;
    double maxFps;
    bool changed;
    Clock::duration period;
  };
  const Case cases[] = {
      {"lively", 60, true, std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60))},
      {"still", 60, false, 200ms},
      {"lively, capped at 10", 10, true, 100ms},
  };
  for (const Case& c : cases) {
    // A round trip that leaves room for more than one request in every case.
    PollPolicy policy = afterOneReply(c.maxFps, 300ms, c.changed);
    policy.frameRequestSent(kStart + 1s);
    EXPECT_EQ(policy.nextRequest(kStart + 1s), kStart + 1s + c.period) << c.name;
  }
  // Without pacing the next request may go as soon as there is room.
  PollPolicy unpaced = afterOneReply(0, 100ms, true);
  unpaced.frameRequestSent(kStart + 1s);
  EXPECT_EQ(unpaced.nextRequest(kStart + 1s), kStart + 1s);
}

// N = clamp(ceil(round trip * rate), 1, 8).
TEST(PollPolicy, InFlightFollowsTheRoundTrip) {
  struct Case {
    milliseconds trip;
    bool changed;
    double maxFps;
    std::size_t limit;
  };
  const Case cases[] = {
      {0ms, true, 60, 1},    {10ms, true, 60, 1},   {17ms, true, 60, 2},  {100ms, true, 60, 6},
      {100ms, false, 60, 1}, {300ms, false, 60, 2}, {133ms, true, 60, 8}, {1000ms, true, 60, 8},
      {100ms, true, 10, 1},  {250ms, true, 10, 3},  {100ms, true, 0, 6},  {5000ms, true, 0, 8},
  };
  for (const Case& c : cases) {
    const PollPolicy policy = afterOneReply(c.maxFps, c.trip, c.changed);
    EXPECT_EQ(policy.inFlightLimit(kStart + 1s), c.limit)
        << c.trip.count() << " ms, " << (c.changed ? "lively" : "still") << ", cap " << c.maxFps;
  }
}

// Requests go while fewer than N are out; each reply makes room for one more.
TEST(PollPolicy, AtMostNInFlight) {
  PollPolicy policy = afterOneReply(60, 100ms, true);
  ASSERT_EQ(policy.inFlightLimit(kStart + 1s), 6u);
  Clock::time_point now = kStart + 1s;
  int sent = 0;
  while (const auto next = policy.nextRequest(now)) {
    ASSERT_LT(sent, 10);
    now = std::max(now, *next);
    policy.frameRequestSent(now);
    ++sent;
  }
  EXPECT_EQ(sent, 6);
  EXPECT_EQ(policy.inFlight(), 6u);
  policy.frameReplied(now + 1ms, true);
  EXPECT_TRUE(policy.nextRequest(now + 1ms));
  EXPECT_EQ(policy.inFlight(), 5u);
}

// The smallest of the last 16 request-to-reply times: one reply held up
// behind others does not count, and an old fast one is forgotten.
TEST(PollPolicy, RoundTripIsTheSmallestOfTheRecentReplies) {
  PollPolicy policy(60);
  Clock::time_point now = kStart;
  const auto exchange = [&](milliseconds trip) {
    policy.frameRequestSent(now);
    now += trip;
    policy.frameReplied(now, true);
  };
  exchange(20ms);
  exchange(300ms);
  EXPECT_EQ(policy.roundTrip(), Clock::duration(20ms));
  for (int i = 0; i < 15; ++i) exchange(50ms);
  EXPECT_EQ(policy.roundTrip(), Clock::duration(50ms));
}

// Input makes the screen lively at once and lets a frame request follow it
// without waiting for the pacing; only a cap below the display's rate holds it.
TEST(PollPolicy, InputLetsAFrameRequestFollowAtOnce) {
  struct Case {
    double maxFps;
    Clock::duration wait;
  };
  for (const Case c : {Case{60, 0ms}, Case{0, 0ms}, Case{200, 0ms}, Case{10, 100ms}, Case{0.01, 100s}}) {
    // Still: without input the next request would wait for the still rate.
    PollPolicy policy = afterOneReply(c.maxFps, 1ms, false);
    const Clock::time_point now = kStart + 1s + 1ms;
    policy.inputSent(now);
    ASSERT_TRUE(policy.nextRequest(now)) << c.maxFps;
    EXPECT_EQ(*policy.nextRequest(now), kStart + 999ms + c.wait) << c.maxFps;
    // Once the request has followed, the rate paces again.
    policy.frameRequestSent(now);
    EXPECT_GT(policy.nextRequest(now).value_or(Clock::time_point::max()), now) << c.maxFps;
  }
}

}  // namespace
}  // namespace lumivue::viewer
