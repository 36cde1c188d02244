// The viewer against the device's own frame pipeline on the emulated screen:
// whole frames, differences and compressed differences read back to what the
// screen shows, at every depth a viewer can ask for.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "frame/frame_pipeline.h"
#include "platform/core/memory.h"
#include "platform/gfx/screen.h"
#include "viewer/protocol/frame_decoder.h"
#include "viewer/protocol/frame_state.h"

namespace lumivue::client {
namespace {

using Bytes = std::vector<std::uint8_t>;

FrameRequest request(int bits, int outputBits, bool compress, bool delta, bool newReference) {
  return FrameRequest{bits, outputBits, compress ? 1 : 0, delta ? 1 : 0, newReference ? 1 : 0};
}

struct Depth {
  int bits;
  int outputBits;
  bool color;  // pure red and blue survive the depth
  bool compress;
};

void PrintTo(const Depth& depth, std::ostream* out) {
  *out << depth.bits << "/" << depth.outputBits << (depth.compress ? " compressed" : "");
}

class DevicePipelineTest : public ::testing::TestWithParam<Depth> {
 protected:
  void SetUp() override {
    device::initScreen({240, 320, 16});
    device::screen().fillRect(0, 0, 240, 320, 255, 255, 255);
    device::screen().fillRect(0, 0, 10, 10, 255, 0, 0);      // red, top left
    device::screen().fillRect(230, 310, 10, 10, 0, 0, 255);  // blue, bottom right
    // The device's stored frame outlives connections; start from none.
    device::memory::heapFree(g_pPrevFrame);
    g_pPrevFrame = nullptr;
    g_cbPrevFrame = 0;
  }

  // One "B" request answered by the device, as the payload a viewer receives.
  static Bytes ask(const FrameRequest& request) {
    const std::int32_t fields[5] = {request.nBitCount, request.nOutputBits, request.bCompress, request.bDelta,
                                    request.bNewReference};
    std::uint8_t bytes[20];
    std::memcpy(bytes, fields, sizeof bytes);
    int length = 0;
    std::uint8_t* reply = nullptr;
    GetScreenFrame(device::screen(), 20, bytes, &length, &reply);
    Bytes payload(reply, reply + (reply != nullptr ? length : 0));
    device::memory::localFree(reply);
    return payload;
  }

  FrameState state;
};

TEST_P(DevicePipelineTest, DifferencesFollowTheScreen) {
  const Depth depth = GetParam();
  const FrameRequest first = request(depth.bits, depth.outputBits, depth.compress, false, true);
  ASSERT_EQ(state.apply(first, ask(first)), FrameUpdate::Whole);
  // Compressed or not, the whole frame is the frame a plain request gets.
  EXPECT_EQ(state.frame(), ask(request(depth.bits, depth.outputBits, false, false, false)));
  const RgbaImage before = decodeFrame(state.frame());
  ASSERT_EQ(before.width, 240);
  ASSERT_EQ(before.height, 320);
  if (depth.color) {
    EXPECT_EQ(before.at(5, 5)[0], 255);
    EXPECT_EQ(before.at(5, 5)[2], 0);
    EXPECT_EQ(before.at(235, 315)[0], 0);
    EXPECT_EQ(before.at(235, 315)[2], 255);
  }

  device::screen().fillRect(100, 20, 30, 40, 0, 0, 0);
  const FrameRequest delta = request(depth.bits, depth.outputBits, depth.compress, true, false);
  ASSERT_EQ(state.apply(delta, ask(delta)), FrameUpdate::Difference);
  EXPECT_EQ(state.frame(), ask(request(depth.bits, depth.outputBits, false, false, false)));
  const RgbaImage after = decodeFrame(state.frame());
  EXPECT_EQ(after.at(110, 30)[0], 0);
  EXPECT_EQ(after.at(110, 30)[1], 0);
  EXPECT_EQ(after.at(110, 30)[2], 0);
  EXPECT_EQ(after.at(110, 70)[0], 255);  // just below the new rectangle

  const Bytes held = state.frame();
  EXPECT_EQ(state.apply(delta, ask(delta)), FrameUpdate::Unchanged);
  EXPECT_EQ(state.frame(), held);
}

std::vector<Depth> depths() {
  const Depth plain[] = {{16, 0, true, false},  {24, 24, true, false}, {24, -24, true, false}, {32, 0, true, false},
                         {8, 0, true, false},   {4, 0, true, false},   {24, 8, true, false},   {24, 4, true, false},
                         {24, 2, false, false}, {1, 0, false, false},  {24, 1, false, false},  {8, -1, false, false},
                         {4, -1, false, false}, {1, -1, false, false}, {24, -8, true, false},  {24, -2, false, false}};
  std::vector<Depth> all;
  for (Depth depth : plain) {
    all.push_back(depth);
    depth.compress = true;
    all.push_back(depth);
  }
  return all;
}

INSTANTIATE_TEST_SUITE_P(EveryDepth, DevicePipelineTest, ::testing::ValuesIn(depths()),
                         [](const ::testing::TestParamInfo<Depth>& param) {
                           const Depth& d = param.param;
                           return "bits" + std::to_string(d.bits) + "_out" +
                                  (d.outputBits < 0 ? "minus" + std::to_string(-d.outputBits)
                                                    : std::to_string(d.outputBits)) +
                                  (d.compress ? "_compressed" : "");
                         });

}  // namespace
}  // namespace lumivue::client
