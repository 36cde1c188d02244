// The frame pipeline's store stays in step with what the viewer holds, also
// when memory runs out.
#include "frame/frame_pipeline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frame/frame_request.h"
#include "platform/core/memory.h"
#include "platform/gfx/screen.h"
#include "platform/ui/test_card.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Reply {
  int result = -1;
  Bytes bytes;
};

class FramePipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device::initScreen({240, 320, 16});
    device::paintTestCard();
    device::memory::heapFree(g_pPrevFrame);
    g_pPrevFrame = nullptr;
    g_cbPrevFrame = 0;
  }

  static Reply Request(FrameRequest request, int length = 20) {
    std::uint8_t bytes[20];
    std::memcpy(bytes, &request, sizeof bytes);
    int replyLength = -1;
    std::uint8_t* reply = nullptr;
    Reply out;
    out.result = GetScreenFrame(device::screen(), length, bytes, &replyLength, &reply);
    out.bytes.assign(reply, reply + (reply != nullptr ? replyLength : 0));
    if (reply == nullptr) {
      EXPECT_EQ(replyLength, 0);
    }
    device::memory::localFree(reply);
    return out;
  }

  static Bytes Stored() { return Bytes(g_pPrevFrame, g_pPrevFrame + g_cbPrevFrame); }
};

TEST_F(FramePipelineTest, RequestWithNeitherFlagLeavesTheStoreAlone) {
  const Reply reference = Request({16, 0, 0, 0, 1});
  ASSERT_EQ(reference.bytes.size(), 153644u);
  device::screen().fillRect(0, 0, 50, 50, 10, 200, 30);
  const Reply plain = Request({16, 0, 0, 0, 0});
  EXPECT_NE(plain.bytes, reference.bytes);
  EXPECT_EQ(Stored(), reference.bytes);
}

TEST_F(FramePipelineTest, NoCompressionAreaLeavesTheStoreAsItWas) {
  const Bytes held = Request({16, 0, 0, 0, 1}).bytes;
  device::screen().fillRect(0, 0, 50, 50, 10, 200, 30);
  {
    // Only the compression area (twice the frame and 3) fails.
    device::memory::ScopedAllocationFailure fail([](std::size_t bytes) { return bytes == 2 * 153644 + 3; });
    const Reply failed = Request({16, 0, 1, 1, 0});
    EXPECT_EQ(failed.result, 1);
    EXPECT_TRUE(failed.bytes.empty());
  }
  EXPECT_EQ(Stored(), held);
  // The next difference is still taken against what the viewer holds.
  const Reply difference = Request({16, 0, 0, 1, 0});
  const Reply now = Request({16, 0, 0, 0, 0});
  ASSERT_EQ(difference.bytes.size(), held.size());
  Bytes applied = held;
  for (std::size_t i = 0; i < applied.size(); ++i) applied[i] ^= difference.bytes[i];
  EXPECT_EQ(applied, now.bytes);
}

TEST_F(FramePipelineTest, StoreThatCannotGrowIsEmptiedAndTheFrameStillSent) {
  Request({16, 0, 0, 0, 1});
  Reply whole;
  {
    // The store lives on the heap; the capture uses local memory.
    device::memory::ScopedAllocationFailure fail(device::memory::ScopedAllocationFailure::Pool::Heap,
                                                 [](std::size_t bytes) { return bytes == 77864; });
    whole = Request({8, 0, 0, 1, 0});
  }
  EXPECT_EQ(whole.result, 0);
  EXPECT_EQ(whole.bytes.size(), 77864u);
  EXPECT_EQ(g_pPrevFrame, nullptr);
  EXPECT_EQ(g_cbPrevFrame, 0u);
}

TEST_F(FramePipelineTest, FailedCaptureLeavesTheStoreAlone) {
  const Bytes held = Request({16, 0, 0, 0, 1}).bytes;
  device::screen().fillRect(0, 0, 50, 50, 10, 200, 30);
  {
    device::memory::ScopedAllocationFailure fail([](std::size_t) { return true; });
    const Reply failed = Request({16, 0, 0, 1, 0});
    EXPECT_EQ(failed.result, 1);
    EXPECT_TRUE(failed.bytes.empty());
  }
  EXPECT_EQ(Stored(), held);
}

TEST_F(FramePipelineTest, UnchangedScreenReturnsSuccessWithAnEmptyReply) {
  for (const int compress : {0, 1}) {
    SCOPED_TRACE(compress != 0 ? "compressed" : "plain");
    Request({32, 0, compress, 1, 0});
    const Reply unchanged = Request({32, 0, compress, 1, 0});
    EXPECT_EQ(unchanged.result, 0);
    EXPECT_TRUE(unchanged.bytes.empty());
  }
}

// Whether the difference was sent compressed or not, the store afterwards
// holds the new frame, as a new reference of the same screen would.
TEST_F(FramePipelineTest, DifferenceLeavesTheNewFrameInTheStore) {
  for (const int compress : {0, 1}) {
    SCOPED_TRACE(compress != 0 ? "compressed" : "plain");
    device::paintTestCard();
    Request({16, 0, 0, 0, 1});
    device::screen().fillRect(30, 40, 100, 20, 200, 10, 10);
    device::screen().fillRect(239, 319, 1, 1, 0, 0, 255);  // the last pixel too
    const Reply difference = Request({16, 0, compress, 1, 0});
    ASSERT_EQ(difference.result, 0);
    ASSERT_FALSE(difference.bytes.empty());
    const Bytes afterDifference = Stored();
    Request({16, 0, 0, 0, 1});
    EXPECT_EQ(afterDifference, Stored());
  }
}

TEST_F(FramePipelineTest, TwentyFourBitUnitsFollowTheOutputDepth) {
  // -24 sends the 24-bit capture in 1-byte units; 24 in 3-byte units. A screen
  // of one colour shows the difference: one run of 3-byte units.
  device::screen().fillRect(0, 0, 240, 320, 0x40, 0x80, 0xC0);
  const Reply bytes = Request({24, -24, 1, 0, 0});
  const Reply pixels = Request({24, 24, 1, 0, 0});
  ASSERT_FALSE(bytes.bytes.empty());
  ASSERT_FALSE(pixels.bytes.empty());
  EXPECT_LT(pixels.bytes.size(), bytes.bytes.size());
}

}  // namespace
