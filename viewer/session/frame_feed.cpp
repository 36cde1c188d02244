#include "viewer/session/frame_feed.h"

#include <utility>

#include "viewer/protocol/frame_decoder.h"
#include "viewer/protocol/frame_layout.h"
#include "viewer/protocol/frame_state.h"

namespace lumivue::viewer {

namespace {

using Clock = FrameStats::Clock;

struct Geometry {
  int width = 0;
  int height = 0;
  int bitCount = 0;
  friend bool operator==(const Geometry&, const Geometry&) = default;
};

// The layout of the frame a reply left, or nothing when a difference left no
// frame at all. The device answers a difference request with the whole frame
// when it cannot copy its stored one, and nothing tells the two apart; such a
// frame XORed in leaves a zero header. The cure is a new reference. A whole
// frame that cannot be read is the device's fault: ClientError(BadFrame).
std::optional<client::FrameLayout> readLayout(const std::vector<std::uint8_t>& frame, client::FrameUpdate update) {
  try {
    return client::parseFrameLayout(frame);
  } catch (const client::ClientError&) {
    if (update != client::FrameUpdate::Difference) throw;
    return std::nullopt;
  }
}

}  // namespace

FrameFeed::FrameFeed(client::Connection connection, FeedSettings settings, std::function<void()> news)
    : connection_(std::move(connection)), settings_(settings), news_(std::move(news)) {
  thread_ = std::thread([this] { run(); });
}

FrameFeed::~FrameFeed() { stop(); }

void FrameFeed::stop() {
  queue_.close();
  connection_.interrupt();
  if (thread_.joinable()) thread_.join();
}

std::optional<client::RgbaImage> FrameFeed::takePicture() {
  const std::lock_guard lock(mutex_);
  return std::exchange(picture_, std::nullopt);
}

FrameRate FrameFeed::rate(Clock::time_point now) {
  const std::lock_guard lock(mutex_);
  return stats_.rate(now);
}

std::optional<FeedEnd> FrameFeed::end() const {
  const std::lock_guard lock(mutex_);
  return end_;
}

std::optional<client::ClientError> FrameFeed::failure() const {
  const std::lock_guard lock(mutex_);
  return failure_;
}

void FrameFeed::finish(FeedEnd end, std::optional<client::ClientError> failure) {
  {
    const std::lock_guard lock(mutex_);
    end_ = end;
    failure_ = std::move(failure);
  }
  news_();
}

void FrameFeed::run() {
  try {
    serve();
  } catch (const client::ClientError& error) {
    // An error caused by stop() interrupting the connection is no failure.
    if (queue_.closed()) {
      finish(FeedEnd::Stopped, std::nullopt);
    } else {
      finish(FeedEnd::Failed, error);
    }
  } catch (const std::exception& error) {
    finish(FeedEnd::Failed, client::ClientError(client::ErrorKind::Broken, error.what()));
  }
}

void FrameFeed::serve() {
  const auto period =
      settings_.maxFps > 0
          ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / settings_.maxFps))
          : Clock::duration::zero();
  // The device keeps its stored frame across connections, so a difference
  // means something only against a frame this connection asked to store.
  client::FrameState state;
  bool needReference = true;
  std::optional<Geometry> shown;
  std::uint64_t replies = 0;
  Clock::time_point nextFrame = Clock::now();

  for (;;) {
    for (const client::InputEvent& event : queue_.takeAll()) connection_.sendInput(event);
    if (queue_.closed()) return finish(FeedEnd::Stopped, std::nullopt);
    if (settings_.frameLimit != 0 && replies >= settings_.frameLimit) return finish(FeedEnd::FrameLimit, std::nullopt);
    // Input that comes in while waiting goes out before the frame.
    if (!queue_.waitUntil(nextFrame)) continue;

    const Clock::time_point asked = Clock::now();
    nextFrame = asked + period;
    client::FrameRequest request = settings_.depth;
    request.bCompress = 1;
    request.bDelta = 1;
    request.bNewReference = needReference ? 1 : 0;
    const std::vector<std::uint8_t> reply = connection_.requestFrame(request);
    const client::FrameUpdate update = state.apply(request, reply);
    ++replies;
    if (needReference && reply.empty()) {
      throw client::ClientError(client::ErrorKind::Protocol, "the device sent no frame (it could not capture at " +
                                                                 std::to_string(request.nBitCount) + " bits)");
    }
    needReference = false;

    std::optional<client::RgbaImage> picture;
    if (update != client::FrameUpdate::Unchanged) {
      if (const auto layout = readLayout(state.frame(), update)) {
        const Geometry geometry{layout->width, layout->height, layout->bitCount};
        // A new screen size or depth starts over from a frame stored for it.
        if (shown && *shown != geometry) needReference = true;
        shown = geometry;
        picture = client::decodeFrame(state.frame());
      } else {
        needReference = true;
      }
    }
    const bool fresh = picture.has_value();
    {
      const std::lock_guard lock(mutex_);
      stats_.record(asked, reply.size() + 4, state.frame().size());
      if (fresh) picture_ = std::move(picture);
    }
    if (fresh) news_();
  }
}

}  // namespace lumivue::viewer
