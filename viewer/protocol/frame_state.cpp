#include "viewer/protocol/frame_state.h"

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

FrameUpdate FrameState::apply(const FrameRequest& request, std::span<const std::uint8_t> reply) {
  const bool storing = request.bNewReference != 0 || request.bDelta != 0;
  const bool asksDifference = request.bDelta != 0 && request.bNewReference == 0;

  if (reply.empty()) {
    // For a difference this means the screen equals the stored frame; for a
    // whole frame it means the capture failed and nothing is known.
    if (asksDifference && !reference_.empty()) frame_ = reference_;
    return FrameUpdate::Unchanged;
  }

  std::vector<std::uint8_t> data = expand(request, reply);
  if (!storing) {
    // The device answers with the frame but keeps its stored one.
    frame_ = std::move(data);
    return FrameUpdate::Whole;
  }
  if (asksDifference && !reference_.empty() && data.size() == reference_.size()) {
    for (std::size_t i = 0; i < data.size(); ++i) reference_[i] ^= data[i];
    frame_ = reference_;
    return FrameUpdate::Difference;
  }
  reference_ = std::move(data);
  frame_ = reference_;
  return FrameUpdate::Whole;
}

void FrameState::clear() {
  reference_.clear();
  frame_.clear();
}

}  // namespace lumivue::client
