// Feeds arbitrary frame replies through what the viewer does with them: the
// frame state reads each reply by the request that caused it (expanding
// compressed ones and XORing differences into its stored frame), and every
// new frame that has a valid layout is decoded into a picture.
//
// Input: three bytes of screen (width, height, depth; the top bit of the third
// asks for a whole frame of that screen to be stored first, so that
// differences meet a real frame), then replies, each as five bytes of request
// (bit count, output bits, flags: 1 compress, 2 delta, 4 new reference) and a
// big-endian 16-bit length, followed by that many bytes of reply or what is
// left of the input.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "viewer/protocol/error.h"
#include "viewer/protocol/frame_decoder.h"
#include "viewer/protocol/frame_layout.h"
#include "viewer/protocol/frame_request.h"
#include "viewer/protocol/frame_state.h"

namespace {

using lumivue::client::ClientError;
using lumivue::client::ErrorKind;
using lumivue::client::FrameRequest;
using lumivue::client::FrameState;
using lumivue::client::FrameUpdate;

constexpr std::array<int, 6> kDepths{1, 4, 8, 16, 24, 32};
constexpr int kMaxSide = 64;
// The viewer allows 256 MiB after expansion; a smaller bound takes the same
// checks and keeps each run fast enough to try many inputs.
constexpr std::size_t kMaxFrameBytes = std::size_t{1} << 20;

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return pos_ == size_; }
  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::span<const std::uint8_t> bytes(std::size_t wanted) {
    const std::size_t n = std::min(wanted, size_ - pos_);
    const std::span<const std::uint8_t> out(data_ + pos_, n);
    pos_ += n;
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

void PutLe(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A valid frame of the given screen with a colour ramp and patterned rows.
std::vector<std::uint8_t> ScreenFrame(int width, int height, int depth) {
  const std::size_t entries = depth == 1 ? 2 : depth == 4 ? 16 : depth == 8 ? 256 : 0;
  const std::size_t pixelOffset = lumivue::client::kFrameHeaderLength + 4 * std::max<std::size_t>(entries, 1);
  const auto stride = static_cast<std::size_t>((width * depth + 31) / 32 * 4);
  std::vector<std::uint8_t> frame(pixelOffset + stride * static_cast<std::size_t>(height));
  PutLe(frame, 0, 40, 4);
  PutLe(frame, 4, static_cast<std::uint32_t>(width), 4);
  PutLe(frame, 8, static_cast<std::uint32_t>(height), 4);
  PutLe(frame, 12, 1, 2);
  PutLe(frame, 14, static_cast<std::uint32_t>(depth), 2);
  for (std::size_t i = 0; i < entries; ++i) {
    const auto level = static_cast<std::uint8_t>(i * 255 / (entries - 1));
    PutLe(frame, lumivue::client::kFrameHeaderLength + 4 * i, level * 0x010101u, 4);
  }
  for (std::size_t i = pixelOffset; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i * 31);
  return frame;
}

FrameRequest ReadRequest(Input& in) {
  FrameRequest request;
  const std::uint8_t bitCount = in.byte();
  // Mostly depths the device knows, sometimes any value at all.
  request.nBitCount = bitCount % 8 < kDepths.size() ? kDepths[bitCount % 8] : static_cast<std::int8_t>(bitCount);
  request.nOutputBits = static_cast<std::int8_t>(in.byte());
  const std::uint8_t flags = in.byte();
  request.bCompress = flags & 1;
  request.bDelta = (flags >> 1) & 1;
  request.bNewReference = (flags >> 2) & 1;
  return request;
}

void CheckPicture(const std::vector<std::uint8_t>& frame) {
  lumivue::client::FrameLayout layout;
  try {
    layout = lumivue::client::parseFrameLayout(frame);
  } catch (const ClientError& error) {
    if (error.kind() != ErrorKind::BadFrame) std::abort();
    return;
  }
  const lumivue::client::RgbaImage image = lumivue::client::decodeFrame(frame);
  if (image.width != layout.width || image.height != layout.height) std::abort();
  if (image.pixels.size() != static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.height) * 4) {
    std::abort();
  }
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
    if (image.pixels[i] != 255) std::abort();
  }
}

void ApplyReply(FrameState& state, const FrameRequest& request, std::span<const std::uint8_t> reply) {
  const std::vector<std::uint8_t> frameBefore = state.frame();
  const std::vector<std::uint8_t> referenceBefore = state.reference();
  FrameUpdate update;
  try {
    update = state.apply(request, reply);
  } catch (const ClientError& error) {
    // A reply that cannot be read must leave what the viewer knew untouched.
    if (error.kind() != ErrorKind::BadFrame) std::abort();
    if (state.frame() != frameBefore || state.reference() != referenceBefore) std::abort();
    return;
  }
  if (update == FrameUpdate::Unchanged) {
    if (!reply.empty()) std::abort();
    return;
  }
  if (request.bCompress != 0 && state.frame().size() > kMaxFrameBytes) std::abort();
  const bool storing = request.bDelta != 0 || request.bNewReference != 0;
  if (storing && state.frame() != state.reference()) std::abort();
  if (update == FrameUpdate::Difference && state.frame().size() != referenceBefore.size()) std::abort();
  CheckPicture(state.frame());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  const int width = 1 + in.byte() % kMaxSide;
  const int height = 1 + in.byte() % kMaxSide;
  const std::uint8_t screen = in.byte();
  FrameState state(kMaxFrameBytes);
  if ((screen & 0x80) != 0) {
    FrameRequest store;
    store.nBitCount = kDepths[(screen & 0x7F) % kDepths.size()];
    store.bNewReference = 1;
    ApplyReply(state, store, ScreenFrame(width, height, store.nBitCount));
  }
  while (!in.empty()) {
    const FrameRequest request = ReadRequest(in);
    const std::size_t length = std::size_t{in.byte()} << 8 | in.byte();
    ApplyReply(state, request, in.bytes(length));
  }
  return 0;
}
