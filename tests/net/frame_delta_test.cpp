// Frame differences through real sockets: the store, its life across
// connections, and compressed differences that decode to the same pixels.
#include <gtest/gtest.h>

#include "loopback_device.h"
#include "net/worker_state.h"
#include "platform/gfx/screen.h"
#include "platform/ui/test_card.h"
#include "viewer/protocol/token_stream.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class FrameDeltaTest : public LoopbackDevice {};

Bytes Xor(Bytes held, const Bytes& difference) {
  for (std::size_t i = 0; i < held.size(); ++i) held[i] ^= difference[i];
  return held;
}

Bytes Decode(const Bytes& stream, int depth) {
  Bytes out;
  EXPECT_TRUE(
      lumivue::client::decodeTokenStream(stream.data(), stream.size(), lumivue::client::compressionUnit(depth), out));
  return out;
}

TEST_F(FrameDeltaTest, FirstDeltaIsWholeAndAnUnchangedScreenCostsFourZeroBytes) {
  RawViewer viewer(m_port);
  viewer.send(FrameRequestBytes(16, 0, false, true, false));
  const Bytes first = viewer.receiveReply();
  ASSERT_EQ(first.size(), 153644u);
  EXPECT_EQ(first[0], 40);  // a whole frame starts with its header

  viewer.send(FrameRequestBytes(16, 0, false, true, false));
  EXPECT_EQ(viewer.receive(4), (Bytes{0, 0, 0, 0}));
  EXPECT_TRUE(viewer.silentFor(std::chrono::milliseconds(100)));
}

TEST_F(FrameDeltaTest, CompressedPairSendsTheStreamThenNothing) {
  RawViewer viewer(m_port);
  viewer.send(FrameRequestBytes(16, 0, true, true, false));
  const Bytes stream = viewer.receiveReply();
  ASSERT_FALSE(stream.empty());
  EXPECT_EQ(Decode(stream, 16).size(), 153644u);
  viewer.send(FrameRequestBytes(16, 0, true, true, false));
  EXPECT_EQ(viewer.receive(4), (Bytes{0, 0, 0, 0}));
}

TEST_F(FrameDeltaTest, StoreOutlivesTheConnection) {
  {
    RawViewer earlier(m_port);
    earlier.send(FrameRequestBytes(8, 0, false, false, true));
    ASSERT_EQ(earlier.receiveReply().size(), 77864u);
  }
  ASSERT_TRUE(WaitForReport(WORKER_LISTENER, LISTEN_WAITING));
  RawViewer later(m_port);
  later.send(FrameRequestBytes(8, 0, false, true, false));
  EXPECT_EQ(later.receive(4), (Bytes{0, 0, 0, 0}));
}

TEST_F(FrameDeltaTest, DifferenceAppliedToTheHeldFrameGivesTheNewFrame) {
  RawViewer viewer(m_port);
  viewer.send(FrameRequestBytes(16, 0, false, false, true));
  const Bytes held = viewer.receiveReply();
  device::screen().fillRect(10, 20, 30, 40, 255, 0, 0);

  viewer.send(FrameRequestBytes(16, 0, false, true, false));
  const Bytes difference = viewer.receiveReply();
  ASSERT_EQ(difference.size(), held.size());
  EXPECT_EQ(Bytes(difference.begin(), difference.begin() + 44), Bytes(44, 0));  // header unchanged

  viewer.send(FrameRequestBytes(16, 0, false, false, false));  // neither flag: the store stays
  const Bytes current = viewer.receiveReply();
  EXPECT_EQ(Xor(held, difference), current);
}

TEST_F(FrameDeltaTest, CompressedDifferencesDecodeToTheSamePixelsAsPlainFrames) {
  struct Depth {
    std::int32_t bits;
    std::int32_t output;
  };
  for (Depth depth : {Depth{16, 0}, Depth{32, 0}, Depth{24, 24}, Depth{24, -24}, Depth{24, 8}, Depth{24, 2},
                      Depth{8, -1}, Depth{4, 0}, Depth{1, 0}}) {
    SCOPED_TRACE(testing::Message() << depth.bits << "/" << depth.output);
    device::paintTestCard();
    RawViewer viewer(m_port);
    const int unitDepth = depth.bits == 24 ? depth.output : depth.bits;
    viewer.send(FrameRequestBytes(depth.bits, depth.output, true, false, true));
    Bytes held = Decode(viewer.receiveReply(), unitDepth);

    device::screen().fillRect(5, 5, 100, 3, 0, 200, 40);
    device::screen().fillRect(200, 300, 40, 20, 250, 250, 10);
    viewer.send(FrameRequestBytes(depth.bits, depth.output, true, true, false));
    held = Xor(held, Decode(viewer.receiveReply(), unitDepth));

    viewer.send(FrameRequestBytes(depth.bits, depth.output, false, false, false));
    EXPECT_EQ(held, viewer.receiveReply());
    viewer.close();
    ASSERT_TRUE(WaitForReport(WORKER_LISTENER, LISTEN_WAITING));
  }
}

TEST_F(FrameDeltaTest, ChangedDepthGivesTheWholeFrameAndBecomesTheReference) {
  RawViewer viewer(m_port);
  viewer.send(FrameRequestBytes(16, 0, false, true, false));
  ASSERT_EQ(viewer.receiveReply().size(), 153644u);
  viewer.send(FrameRequestBytes(8, 0, false, true, false));
  const Bytes whole = viewer.receiveReply();
  ASSERT_EQ(whole.size(), 77864u);
  EXPECT_EQ(whole[0], 40);
  viewer.send(FrameRequestBytes(8, 0, false, true, false));
  EXPECT_EQ(viewer.receive(4), (Bytes{0, 0, 0, 0}));
}

TEST_F(FrameDeltaTest, NewReferenceWithDeltaSendsTheWholeFrameAndReplacesTheStore) {
  RawViewer viewer(m_port);
  viewer.send(FrameRequestBytes(16, 0, false, true, false));
  viewer.receiveReply();
  device::screen().fillRect(0, 0, 240, 10, 0, 0, 255);
  viewer.send(FrameRequestBytes(16, 0, false, true, true));
  const Bytes whole = viewer.receiveReply();
  ASSERT_EQ(whole.size(), 153644u);
  EXPECT_EQ(whole[0], 40);
  viewer.send(FrameRequestBytes(16, 0, false, true, false));
  EXPECT_EQ(viewer.receive(4), (Bytes{0, 0, 0, 0}));
}

}  // namespace
