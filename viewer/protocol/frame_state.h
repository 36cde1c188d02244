// What a viewer knows of the device's screen between frame replies.
//
// The device keeps one stored frame, process-wide: a request with bDelta or
// bNewReference stores the captured frame there, and a bDelta reply is the XOR
// of the new frame with the stored one whenever the two have the same length.
// The reply carries no mark telling a difference from a whole frame, so the
// viewer mirrors the stored frame here and reads each reply by the request
// that caused it.
//
// The stored frame outlives connections: after another viewer (or this one,
// on an earlier connection) the device may hold a frame this viewer has never
// seen, and a difference taken against it would be garbage here. So a viewer
// must ask bNewReference for its first frame on every connection, and start
// from a cleared FrameState.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "viewer/protocol/frame_limits.h"
#include "viewer/protocol/frame_request.h"

namespace lumivue::client {

enum class FrameUpdate {
  Unchanged,   // empty reply: no change from the stored frame, or nothing to send
  Whole,       // the reply was a whole frame
  Difference,  // the reply was XORed into the stored frame
};

class FrameState {
 public:
  explicit FrameState(std::size_t maxFrameBytes = kMaxFrameBytes) : maxFrameBytes_(maxFrameBytes) {}

  // Applies the reply payload to `request`. Compressed replies are expanded
  // with the unit the request implies. Throws ClientError(BadFrame) for a
  // token stream that cannot be decoded or expands beyond the limit; the state
  // is left as it was.
  FrameUpdate apply(const FrameRequest& request, std::span<const std::uint8_t> reply);

  // The frame data the screen shows as far as the viewer knows; empty before
  // the first frame. Mostly the stored frame itself: an unchanged screen then
  // costs no copy.
  const std::vector<std::uint8_t>& frame() const { return showsPlain_ ? plain_ : reference_; }

  // The bytes of frame() the last apply() changed, [begin, end): all of a
  // whole frame, the span of non-zero bytes of a difference, none otherwise.
  // A picture need be redrawn only there.
  struct ByteSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
  };
  ByteSpan changed() const { return changed_; }

  // The device's stored frame as far as the viewer knows.
  const std::vector<std::uint8_t>& reference() const { return reference_; }

  // Forget everything, as for a new connection.
  void clear();

 private:
  std::vector<std::uint8_t> expand(const FrameRequest& request, std::span<const std::uint8_t> reply) const;
  // A compressed difference XORed into the stored frame as it is decoded,
  // with no frame-sized buffer between; false, with nothing changed, when the
  // reply is not one of the stored frame's length.
  bool applyInPlace(const FrameRequest& request, std::span<const std::uint8_t> reply);

  std::size_t maxFrameBytes_;
  std::vector<std::uint8_t> reference_;
  // The reply to a request that did not store its frame, shown until the
  // next reply; the device's stored frame stays as it was.
  std::vector<std::uint8_t> plain_;
  bool showsPlain_ = false;
  ByteSpan changed_;
};

}  // namespace lumivue::client
