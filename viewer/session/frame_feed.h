// The thread that talks to the device for a live view: it sends the queued
// input, asks for one frame after another (differences, compressed), keeps the
// picture up to date and hands the newest one to the window. Decoding happens
// here too, so the window's thread only draws and reads the user's input.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "viewer/protocol/connection.h"
#include "viewer/protocol/error.h"
#include "viewer/protocol/frame_request.h"
#include "viewer/protocol/rgba_image.h"
#include "viewer/session/frame_stats.h"
#include "viewer/session/input_queue.h"

namespace lumivue::viewer {

struct FeedSettings {
  // nBitCount and nOutputBits of every frame request; the feed sets the
  // compression, difference and reference flags itself.
  client::FrameRequest depth;
  // At most this many frame requests a second (fractions too); 0 asks again
  // as soon as a reply is in.
  double maxFps = 30;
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
  // Starts the thread on `connection`. `news` is called on that thread after
  // each new picture and when the feed ends; it must be quick and thread-safe.
  FrameFeed(client::Connection connection, FeedSettings settings, std::function<void()> news);
  // Stops the feed and waits for its thread.
  ~FrameFeed();
  FrameFeed(const FrameFeed&) = delete;
  FrameFeed& operator=(const FrameFeed&) = delete;

  // Queues an event; it goes out before the next frame request.
  void send(const client::InputEvent& event) { queue_.push(event); }

  // The newest picture that has not been taken yet.
  std::optional<client::RgbaImage> takePicture();

  FrameRate rate(FrameStats::Clock::time_point now);

  // Empty while the feed runs.
  std::optional<FeedEnd> end() const;
  // Why the feed failed, when it did.
  std::optional<client::ClientError> failure() const;

  // Ends the feed at once, also in the middle of a request; waits for its thread.
  void stop();

 private:
  void run();
  void serve();
  void finish(FeedEnd end, std::optional<client::ClientError> failure);

  client::Connection connection_;
  const FeedSettings settings_;
  const std::function<void()> news_;
  InputQueue queue_;

  mutable std::mutex mutex_;
  std::optional<client::RgbaImage> picture_;
  FrameStats stats_;
  std::optional<FeedEnd> end_;
  std::optional<client::ClientError> failure_;

  std::thread thread_;
};

}  // namespace lumivue::viewer
