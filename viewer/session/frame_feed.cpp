#include "viewer/session/frame_feed.h"

#include <algorithm>
#include <utility>

#include "viewer/protocol/frame_decoder.h"
#include "viewer/protocol/frame_layout.h"
#include "viewer/protocol/frame_state.h"

namespace lumivue::viewer {

namespace {

using Clock = FrameStats::Clock;

// Long enough that a wait with nothing due never ends for nothing; input,
// replies and stop() end it sooner.
constexpr std::chrono::hours kIdleWait{1};

// How long stop() waits for the input still queued to go and be answered.
constexpr std::chrono::seconds kLastInputBound{1};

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

client::RgbaImage rowsOf(const client::RgbaImage& picture, int top, int bottom) {
  const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 4;
  client::RgbaImage rows;
  rows.width = picture.width;
  rows.height = bottom - top;
  const auto begin = picture.pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(top));
  rows.pixels.assign(begin, begin + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(rows.height)));
  return rows;
}

}  // namespace

FrameFeed::FrameFeed(client::Connection connection, FeedSettings settings, std::function<void()> news)
    : connection_(std::move(connection)), settings_(settings), news_(std::move(news)), policy_(settings.maxFps) {
  reader_ = std::thread([this] { run([this] { readReplies(); }); });
  sender_ = std::thread([this] { run([this] { sendRequests(); }); });
}

FrameFeed::~FrameFeed() { stop(); }

void FrameFeed::stop() {
  queue_.close();
  {
    // Under the lock, so that the reader cannot miss the close between
    // looking and waiting. The input still queued goes first, and the device
    // answers it before the hang-up: closing on replies not yet read resets
    // the connection, and the device may lose what it has not read yet. The
    // releases of a closing window must arrive; a device that does not take
    // them holds the viewer up only so long.
    std::unique_lock lock(mutex_);
    asked_.notify_all();
    inputDone_.wait_for(lock, kLastInputBound, [this] {
      const bool inputAwaited = std::any_of(outstanding_.begin(), outstanding_.end(),
                                            [](const auto& request) { return !request.has_value(); });
      return end_ && (end_ != FeedEnd::Stopped || !inputAwaited);
    });
  }
  asked_.notify_all();
  connection_.interrupt();
  if (sender_.joinable()) sender_.join();
  if (reader_.joinable()) reader_.join();
}

std::optional<PictureChange> FrameFeed::takeChange() {
  const std::lock_guard lock(mutex_);
  return std::exchange(change_, std::nullopt);
}

FrameRate FrameFeed::rate(Clock::time_point now) {
  const std::lock_guard lock(mutex_);
  FrameRate rate = stats_.rate(now);
  const auto trip = policy_.roundTrip();
  if (trip) rate.roundTripMs = std::chrono::duration<double, std::milli>(*trip).count();
  return rate;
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
    if (end_) return;
    end_ = end;
    failure_ = std::move(failure);
  }
  asked_.notify_all();
  inputDone_.notify_all();
  queue_.wake();
  // The other side may be waiting for the device.
  if (end == FeedEnd::Failed) connection_.interrupt();
  news_();
}

template <typename Side>
void FrameFeed::run(Side side) {
  try {
    side();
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

void FrameFeed::sendRequests() {
  std::uint64_t framesAsked = 0;
  for (;;) {
    // Looked at before taking the events, so that the last ones queued before
    // the close still go.
    const bool closing = queue_.closed();
    for (const client::InputEvent& event : queue_.takeAll()) {
      {
        const std::lock_guard lock(mutex_);
        outstanding_.emplace_back(std::nullopt);
        policy_.inputSent(Clock::now());
      }
      asked_.notify_one();
      connection_.sendInputEvent(event);
    }
    if (closing) return finish(FeedEnd::Stopped, std::nullopt);

    std::optional<client::FrameRequest> request;
    Clock::time_point wakeAt;
    {
      const std::lock_guard lock(mutex_);
      if (end_) return;
      const Clock::time_point now = Clock::now();
      const bool allAsked = settings_.frameLimit != 0 && framesAsked >= settings_.frameLimit;
      const auto due = allAsked ? std::nullopt : policy_.nextRequest(now);
      wakeAt = due.value_or(now + kIdleWait);
      if (due && *due <= now) {
        request = settings_.depth;
        request->bCompress = 1;
        request->bDelta = 1;
        request->bNewReference = std::exchange(needReference_, false) ? 1 : 0;
        outstanding_.push_back(request);
        policy_.frameRequestSent(now);
        ++framesAsked;
      }
    }
    if (request) {
      asked_.notify_one();
      connection_.sendFrameRequest(*request);
    } else {
      queue_.waitUntil(wakeAt);
    }
  }
}

void FrameFeed::readReplies() {
  client::FrameState state;
  client::RgbaImage picture;
  std::optional<Geometry> shown;
  std::uint64_t replies = 0;
  for (;;) {
    std::optional<client::FrameRequest> request;
    {
      std::unique_lock lock(mutex_);
      asked_.wait(lock, [this] { return !outstanding_.empty() || end_ || queue_.closed(); });
      if (outstanding_.empty()) return;
      request = outstanding_.front();
    }
    if (!request) {
      connection_.receiveInputAcknowledgement();
      {
        const std::lock_guard lock(mutex_);
        outstanding_.pop_front();
      }
      inputDone_.notify_all();
      continue;
    }

    const std::vector<std::uint8_t> reply = connection_.receiveFrameReply();
    const Clock::time_point at = Clock::now();
    const client::FrameUpdate update = state.apply(*request, reply);
    if (request->bNewReference != 0 && reply.empty()) {
      throw client::ClientError(client::ErrorKind::Protocol, "the device sent no frame (it could not capture at " +
                                                                 std::to_string(request->nBitCount) + " bits)");
    }
    // Replies to requests already on their way are still applied in order:
    // the device answers them against what it stored.
    bool startOver = false;
    client::RowSpan rows;
    if (update != client::FrameUpdate::Unchanged) {
      if (const auto layout = readLayout(state.frame(), update)) {
        const Geometry geometry{layout->width, layout->height, layout->bitCount};
        // A new screen size or depth starts over from a frame stored for it.
        if (shown && *shown != geometry) startOver = true;
        shown = geometry;
        if (picture.width != layout->width || picture.height != layout->height) {
          picture = {layout->width, layout->height, {}};
          picture.pixels.resize(static_cast<std::size_t>(layout->width) * static_cast<std::size_t>(layout->height) * 4);
          rows = {0, layout->height};
        } else {
          rows = client::rowsHolding(*layout, state.changed().begin, state.changed().end);
        }
        client::decodeRows(state.frame(), *layout, rows, picture);
      } else {
        startOver = true;
      }
    }
    ++replies;
    {
      const std::lock_guard lock(mutex_);
      outstanding_.pop_front();
      policy_.frameReplied(at, update != client::FrameUpdate::Unchanged);
      stats_.record(at, reply.size() + 4, state.frame().size(), !rows.empty());
      if (startOver) needReference_ = true;
      if (!rows.empty()) publish(picture, rows.top, rows.bottom);
    }
    // The reply made room for the next request.
    queue_.wake();
    if (!rows.empty()) news_();
    if (settings_.frameLimit != 0 && replies >= settings_.frameLimit) return finish(FeedEnd::FrameLimit, std::nullopt);
  }
}

void FrameFeed::publish(const client::RgbaImage& picture, int top, int bottom) {
  // A change the window has not taken yet grows to cover both.
  if (change_ && change_->height == picture.height && change_->rows.width == picture.width) {
    top = std::min(top, change_->top);
    bottom = std::max(bottom, change_->top + change_->rows.height);
  }
  change_ = PictureChange{picture.height, top, rowsOf(picture, top, bottom)};
}

}  // namespace lumivue::viewer
