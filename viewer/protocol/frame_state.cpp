#include "viewer/protocol/frame_state.h"

#include <algorithm>
#include <utility>

#include "viewer/protocol/error.h"
#include "viewer/protocol/token_stream.h"

namespace lumivue::client {

std::vector<std::uint8_t> FrameState::expand(const FrameRequest& request, std::span<const std::uint8_t> reply) const {
  if (request.bCompress == 0) return {reply.begin(), reply.end()};
  std::vector<std::uint8_t> data;
  if (!decodeTokenStream(reply.data(), reply.size(), compressionUnit(compressionDepth(request)), data,
                         maxFrameBytes_)) {
    throw ClientError(ErrorKind::BadFrame, "compressed frame reply cannot be decoded");
  }
  if (data.empty()) throw ClientError(ErrorKind::BadFrame, "compressed frame reply decodes to nothing");
  return data;
}

bool FrameState::applyInPlace(const FrameRequest& request, std::span<const std::uint8_t> reply) {
  const int unit = compressionUnit(compressionDepth(request));
  const auto length = expandedLength(reply.data(), reply.size(), unit, maxFrameBytes_);
  // Anything but a difference of the stored frame's length takes the long way, which also reports the faults.
  if (length != reference_.size()) return false;
  const auto [first, last] = xorTokenStream(reply.data(), reply.size(), unit, reference_);
  // After a plain frame every byte shown changes back to the stored frame's.
  changed_ = std::exchange(showsPlain_, false) ? ByteSpan{0, reference_.size()} : ByteSpan{first, last};
  return true;
}

FrameUpdate FrameState::apply(const FrameRequest& request, std::span<const std::uint8_t> reply) {
  const bool storing = request.bNewReference != 0 || request.bDelta != 0;
  const bool asksDifference = request.bDelta != 0 && request.bNewReference == 0;
  changed_ = {};

  if (reply.empty()) {
    // For a difference this means the screen equals the stored frame; for a
    // whole frame it means the capture failed and nothing is known.
    if (asksDifference && !reference_.empty()) showsPlain_ = false;
    return FrameUpdate::Unchanged;
  }

  if (asksDifference && request.bCompress != 0 && !reference_.empty() && applyInPlace(request, reply)) {
    return FrameUpdate::Difference;
  }
  std::vector<std::uint8_t> data = expand(request, reply);
  if (!storing) {
    // The device answers with the frame but keeps its stored one.
    plain_ = std::move(data);
    showsPlain_ = true;
    changed_ = {0, plain_.size()};
    return FrameUpdate::Whole;
  }
  // After a plain frame every byte shown changes back to the stored frame's.
  const bool leavesPlain = std::exchange(showsPlain_, false);
  if (asksDifference && !reference_.empty() && data.size() == reference_.size()) {
    // A small change leaves long runs of zero bytes around it: XOR only the span between.
    const auto nonZero = [](std::uint8_t byte) { return byte != 0; };
    const auto first = static_cast<std::size_t>(std::find_if(data.begin(), data.end(), nonZero) - data.begin());
    const auto last =
        first == data.size()
            ? first
            : data.size() - static_cast<std::size_t>(std::find_if(data.rbegin(), data.rend(), nonZero) - data.rbegin());
    for (std::size_t i = first; i < last; ++i) reference_[i] ^= data[i];
    if (leavesPlain) {
      changed_ = {0, reference_.size()};
    } else if (first < last) {
      changed_ = {first, last};
    }
    return FrameUpdate::Difference;
  }
  reference_ = std::move(data);
  changed_ = {0, reference_.size()};
  return FrameUpdate::Whole;
}

void FrameState::clear() {
  reference_.clear();
  plain_.clear();
  showsPlain_ = false;
  changed_ = {};
}

}  // namespace lumivue::client
