// The threads that talk to the device for a live view: one sends the queued
// input at once and asks for frames (differences, compressed) as the polling
// policy allows, several on their way over a slow link; the other reads the
// replies in the order they were asked for, keeps the picture up to date and
// hands what changed to the window. Decoding happens here too, so the
// window's thread only draws and reads the user's input.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "viewer/protocol/connection.h"
#include "viewer/protocol/error.h"
#include "viewer/protocol/frame_request.h"
#include "viewer/session/frame_stats.h"
#include "viewer/session/input_queue.h"
#include "viewer/session/picture_change.h"
#include "viewer/session/poll_policy.h"

namespace lumivue::viewer {

struct FeedSettings {
  // nBitCount and nOutputBits of every frame request; the feed sets the
  // compression, difference and reference flags itself.
  client::FrameRequest depth;
  // At most this many frame requests a second (fractions too); 0 paces
  // nothing, leaving only the limit of requests on their way.
  double maxFps = PollPolicy::kDisplayRate;
  // End after this many frame replies; 0 runs until stopped.
  std::uint64_t frameLimit = 0;
};

enum class FeedEnd {
  Stopped,     // stop() was called
  FrameLimit,  // the settings' frame limit was reached
  Failed,      // the connection or the device failed; see failure()
};

class FrameFeed {
 public:
  // Starts the threads on `connection`. `news` is called on one of them
  // after each change of the picture and when the feed ends; it must be
  // quick and thread-safe.
  FrameFeed(client::Connection connection, FeedSettings settings, std::function<void()> news);
  // Stops the feed and waits for its threads.
  ~FrameFeed();
  FrameFeed(const FrameFeed&) = delete;
  FrameFeed& operator=(const FrameFeed&) = delete;

  // Queues an event; it goes out at once, and a frame request follows it.
  void send(const client::InputEvent& event) { queue_.push(event); }

  // What changed in the picture since the last call: every row changed since,
  // the first time the whole picture.
  std::optional<PictureChange> takeChange();

  FrameRate rate(FrameStats::Clock::time_point now);

  // Empty while the feed runs.
  std::optional<FeedEnd> end() const;
  // Why the feed failed, when it did.
  std::optional<client::ClientError> failure() const;

  // Ends the feed, also in the middle of a request, once the input already
  // queued is sent and answered (a second at most); waits for its threads.
  void stop();

 private:
  template <typename Side>
  void run(Side side);
  void sendRequests();
  void readReplies();
  void publish(const client::RgbaImage& picture, int top, int bottom);
  void finish(FeedEnd end, std::optional<client::ClientError> failure);

  client::Connection connection_;
  const FeedSettings settings_;
  const std::function<void()> news_;
  InputQueue queue_;

  mutable std::mutex mutex_;
  std::condition_variable asked_;      // wakes the reader for a request on its way
  std::condition_variable inputDone_;  // wakes stop() when the last input went or the feed ended
  // What each request on its way asked, oldest first: a frame request, or
  // nothing for an input event.
  std::deque<std::optional<client::FrameRequest>> outstanding_;
  PollPolicy policy_;
  // The device keeps its stored frame across connections, so a difference
  // means something only against a frame this connection asked to store.
  bool needReference_ = true;
  std::optional<PictureChange> change_;
  FrameStats stats_;
  std::optional<FeedEnd> end_;
  std::optional<client::ClientError> failure_;

  std::thread sender_;
  std::thread reader_;
};

}  // namespace lumivue::viewer
