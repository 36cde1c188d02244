#include "viewer/session/frame_feed.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "frame/compress.h"
#include "platform/gfx/screen.h"
#include "support/delaying_proxy.h"
#include "support/wait_for.h"
#include "viewer/fake_device.h"
#include "viewer/frame_builder.h"
#include "viewer/protocol/input_builders.h"
#include "viewer/screen_pictures.h"
#include "viewer/serving_device.h"

namespace lumivue::viewer {
namespace {

using client::FrameRequest;
using client::RgbaImage;
using client::testing::ServingDevice;
using client::testing::ServingOptions;
using namespace std::chrono_literals;

FrameRequest depthOf(int bits, int outputBits) {
  FrameRequest depth;
  depth.nBitCount = bits;
  depth.nOutputBits = outputBits;
  return depth;
}

client::Connection connectTo(const ServingDevice& device, std::chrono::milliseconds timeout = 5000ms) {
  return client::Connection::open(client::HostPort{"127.0.0.1", device.port()}, {timeout});
}

// The picture as the window shows it, put together from the feed's changes.
// Two 2x1 pictures at 24 bits, and what turns one into the other.
std::vector<std::uint8_t> RedFrame() { return client::testing::buildFrame(2, 1, 24, {}, {{0, 0, 255, 0, 0, 255}}); }
std::vector<std::uint8_t> BlueFrame() { return client::testing::buildFrame(2, 1, 24, {}, {{255, 0, 0, 255, 0, 0}}); }
std::vector<std::uint8_t> Xor(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  std::vector<std::uint8_t> out(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) out[i] = static_cast<std::uint8_t>(a[i] ^ b[i]);
  return out;
}

// A frame reply compressed, as the feed asks, by the device's own compressor.
std::vector<std::uint8_t> CompressedReply(const std::vector<std::uint8_t>& frame) {
  std::vector<std::uint8_t> stream(2 * frame.size() + 3);
  const int length = CompressFrame(frame.data(), static_cast<int>(frame.size()), stream.data(), 24);
  std::vector<std::uint8_t> bytes = client::testing::le32(static_cast<std::uint32_t>(length));
  bytes.insert(bytes.end(), stream.begin(), stream.begin() + length);
  return bytes;
}

class ShownPicture {
 public:
  explicit ShownPicture(FrameFeed& feed) : feed_(feed) {}

  // Takes changes from the feed until the picture satisfies `wanted`, within
  // ten seconds; the last picture seen either way.
  template <typename Wanted>
  std::optional<RgbaImage> where(Wanted wanted) {
    test_support::WaitFor([&] {
      const auto change = feed_.takeChange();
      if (!change) return false;
      applyChange(*change, picture_);
      return wanted(picture_);
    });
    return picture_.pixels.empty() ? std::nullopt : std::optional<RgbaImage>(picture_);
  }

 private:
  FrameFeed& feed_;
  RgbaImage picture_;
};

bool samePicture(const RgbaImage& a, const RgbaImage& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

template <typename Condition>
bool eventually(Condition condition) {
  return test_support::WaitFor(condition);
}

class FrameFeedTest : public ::testing::TestWithParam<FrameRequest> {
 protected:
  void SetUp() override { client::testing::resetDeviceScreen(); }
};

// At every depth: the first frame of the connection is a new reference, even
// though the device still holds a frame an earlier viewer left; later frames
// are compressed differences that follow the screen.
TEST_P(FrameFeedTest, ShowsTheScreenAndFollowsIt) {
  const FrameRequest depth = GetParam();
  // The pictures to expect are taken while nothing else captures the screen.
  device::screen().fillRect(100, 20, 30, 40, 0, 0, 0);
  const RgbaImage second = client::testing::screenPicture(depth);
  device::screen().fillRect(100, 20, 30, 40, 255, 255, 255);
  const RgbaImage first = client::testing::screenPicture(depth);
  ASSERT_FALSE(samePicture(first, second));
  client::testing::leaveStaleReference(depth);

  ServingDevice device;
  FrameFeed feed(connectTo(device), {depth, 0, 0}, [] {});
  ShownPicture picture(feed);
  const auto shown = picture.where([&](const RgbaImage& p) { return samePicture(p, first); });
  ASSERT_TRUE(shown && samePicture(*shown, first));

  device::screen().fillRect(100, 20, 30, 40, 0, 0, 0);
  const auto followed = picture.where([&](const RgbaImage& p) { return samePicture(p, second); });
  EXPECT_TRUE(followed && samePicture(*followed, second));
  feed.stop();
  EXPECT_EQ(feed.end(), FeedEnd::Stopped);
  EXPECT_FALSE(feed.failure());

  const auto requests = device.frameRequests();
  ASSERT_GE(requests.size(), 2u);
  for (std::size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].nBitCount, depth.nBitCount) << i;
    EXPECT_EQ(requests[i].nOutputBits, depth.nOutputBits) << i;
    EXPECT_EQ(requests[i].bCompress, 1) << i;
    EXPECT_EQ(requests[i].bDelta, 1) << i;
    EXPECT_EQ(requests[i].bNewReference, i == 0 ? 1 : 0) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryDepth, FrameFeedTest,
                         ::testing::Values(depthOf(16, 0), depthOf(1, 0), depthOf(4, 0), depthOf(8, 0), depthOf(8, -1),
                                           depthOf(24, 24), depthOf(32, 0), depthOf(24, 1), depthOf(24, 2),
                                           depthOf(24, 4), depthOf(24, 8)),
                         [](const ::testing::TestParamInfo<FrameRequest>& param) {
                           const FrameRequest& d = param.param;
                           return "bits" + std::to_string(d.nBitCount) + "_out" +
                                  (d.nOutputBits < 0 ? "grey" : std::to_string(d.nOutputBits));
                         });

class FrameFeedRunTest : public ::testing::Test {
 protected:
  void SetUp() override { client::testing::resetDeviceScreen(); }
};

// A new screen size is followed, and the next request asks for a new
// reference. 240x320 and 320x240 frames have the same length, so the device
// answers the first one with a difference.
TEST_F(FrameFeedRunTest, NewGeometryStartsFromANewReference) {
  const auto rotate = [] {
    device::initScreen({320, 240, 16});
    device::screen().fillRect(300, 0, 20, 20, 0, 255, 0);
  };
  rotate();
  const RgbaImage rotated = client::testing::screenPicture(depthOf(16, 0));
  client::testing::resetDeviceScreen();

  ServingDevice device;
  FrameFeed feed(connectTo(device), {depthOf(16, 0), 0, 0}, [] {});
  ShownPicture picture(feed);
  ASSERT_TRUE(picture.where([](const RgbaImage& p) { return p.width == 240; }));
  rotate();
  const auto shown = picture.where([&](const RgbaImage& p) { return samePicture(p, rotated); });
  EXPECT_TRUE(shown && samePicture(*shown, rotated));
  const std::size_t seenBy = device.frameRequests().size();
  ASSERT_TRUE(device.waitUntil([&](const ServingDevice& d) { return d.frameRequests().size() > seenBy + 1; }));
  feed.stop();

  const auto requests = device.frameRequests();
  std::size_t references = 0;
  for (const FrameRequest& request : requests) references += request.bNewReference != 0 ? 1 : 0;
  EXPECT_GE(references, 2u);
  EXPECT_EQ(requests.front().bNewReference, 1);
}

// With the next frame due only in 100 seconds, input still goes out at once,
// in the order it was given.
TEST_F(FrameFeedRunTest, InputDoesNotWaitForTheNextFrame) {
  ServingDevice device;
  FrameFeed feed(connectTo(device), {depthOf(16, 0), 0.01, 0}, [] {});
  ASSERT_TRUE(ShownPicture(feed).where([](const RgbaImage&) { return true; }));
  feed.send(client::keyEvent(0x41, true));
  feed.send(client::pointerEvent(client::INPUT_TAP, 100, 200));
  feed.send(client::keyEvent(0x41, false));
  ASSERT_TRUE(device.waitUntil([](const ServingDevice& d) { return d.inputEvents().size() == 3; }));
  feed.stop();

  const auto events = device.inputEvents();
  EXPECT_EQ(events[0].uMsg, client::WM_KEYDOWN);
  EXPECT_EQ(events[1].uMsg, client::INPUT_TAP);
  EXPECT_EQ(events[1].x, 100);
  EXPECT_EQ(events[1].y, 200);
  EXPECT_EQ(events[2].uMsg, client::WM_KEYUP);
  EXPECT_EQ(device.frameRequests().size(), 1u);
  EXPECT_EQ(device.commands(), (std::vector<std::uint8_t>{'B', 'C', 'C', 'C'}));
}

// Input queued right before stop() still reaches the device before the feed
// hangs up: the releases of a closing window must not be lost.
TEST_F(FrameFeedRunTest, StopSendsTheInputQueuedBeforeIt) {
  ServingDevice device;
  FrameFeed feed(connectTo(device), {depthOf(16, 0), 0.01, 0}, [] {});
  ASSERT_TRUE(ShownPicture(feed).where([](const RgbaImage&) { return true; }));
  // Many, so that the sender is still at them when stop() comes.
  constexpr std::uint8_t kKeys = 100;
  feed.send(client::pointerEvent(client::WM_LBUTTONUP, 100, 200));
  for (std::uint8_t key = 0; key < kKeys; ++key) feed.send(client::keyEvent(key, false));
  feed.stop();
  EXPECT_EQ(feed.end(), FeedEnd::Stopped);
  device.join();

  const auto events = device.inputEvents();
  ASSERT_EQ(events.size(), kKeys + 1u);
  EXPECT_EQ(events[0].uMsg, client::WM_LBUTTONUP);
  for (std::uint8_t key = 0; key < kKeys; ++key) {
    EXPECT_EQ(events[key + 1u].uMsg, client::WM_KEYUP);
    EXPECT_EQ(events[key + 1u].wParam, key);
  }
}

TEST_F(FrameFeedRunTest, FrameLimitEndsTheFeed) {
  ServingDevice device;
  std::atomic<int> news{0};
  FrameFeed feed(connectTo(device), {depthOf(8, 0), 0, 3}, [&news] { ++news; });
  ASSERT_TRUE(eventually([&] { return feed.end().has_value(); }));
  EXPECT_EQ(feed.end(), FeedEnd::FrameLimit);
  EXPECT_FALSE(feed.failure());
  EXPECT_GE(news.load(), 2);  // the first picture and the end
  feed.stop();
  device.join();
  EXPECT_EQ(device.frameRequests().size(), 3u);
}

struct FailureCase {
  const char* name;
  ServingOptions options;
  client::ErrorKind kind;
};

// A device that goes away or cannot send a frame ends the feed with an error
// to show, rather than a picture that is never updated.
TEST_F(FrameFeedRunTest, DeviceFailuresEndTheFeed) {
  const FailureCase cases[] = {
      {"closes after two frames", {2, false}, client::ErrorKind::Broken},
      {"sends no frame", {0, true}, client::ErrorKind::Protocol},
  };
  for (const FailureCase& c : cases) {
    ServingDevice device(c.options);
    FrameFeed feed(connectTo(device), {depthOf(16, 0), 0, 0}, [] {});
    ASSERT_TRUE(eventually([&] { return feed.end().has_value(); })) << c.name;
    EXPECT_EQ(feed.end(), FeedEnd::Failed) << c.name;
    ASSERT_TRUE(feed.failure()) << c.name;
    EXPECT_EQ(feed.failure()->kind(), c.kind) << c.name << ": " << feed.failure()->what();
  }
}

// A device that cannot copy its stored frame answers a difference request
// with the whole frame, and nothing marks it. XORed in it leaves no frame; the
// feed starts over from a new reference instead of failing or showing garbage.
TEST_F(FrameFeedRunTest, WholeFrameForADifferenceStartsOver) {
  using client::testing::FakeDevice;
  const std::vector<std::uint8_t> red = RedFrame();
  const std::vector<std::uint8_t> blue = BlueFrame();
  // Requests may already be on their way when the reply that left no frame
  // comes; those are answered "unchanged" until the new reference comes.
  std::vector<std::vector<std::uint8_t>> requests;
  bool newReferenceAsked = false;
  FakeDevice device([&](FakeDevice::Peer& peer) {
    for (const auto* frame : {&red, &blue}) {
      auto request = peer.receive(25);
      if (!request) return;
      requests.push_back(*request);
      peer.send(CompressedReply(*frame));
    }
    for (int more = 0; more < 20; ++more) {
      auto request = peer.receive(25);
      if (!request) return;
      requests.push_back(*request);
      if ((*request)[21] == 1) {
        newReferenceAsked = true;
        peer.send(CompressedReply(blue));
        break;
      }
      peer.send(client::testing::le32(0));
    }
    peer.holdUntilClosed();
  });
  FrameFeed feed(client::Connection::open(client::HostPort{"127.0.0.1", device.port()}, {5000ms}),
                 {depthOf(24, 24), 0, 0}, [] {});
  const auto shown = ShownPicture(feed).where([](const RgbaImage& p) { return p.at(1, 0)[2] == 255; });
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->at(0, 0)[0], 0);
  EXPECT_EQ(shown->at(0, 0)[2], 255);
  feed.stop();
  device.join();
  EXPECT_FALSE(feed.failure()) << feed.failure()->what();
  ASSERT_GE(requests.size(), 3u);
  EXPECT_EQ(requests[0][21], 1);  // bNewReference of the first request
  EXPECT_EQ(requests[1][21], 0);
  EXPECT_TRUE(newReferenceAsked) << "no new reference after the difference that left no frame";
}

// stop() does not wait out the reply time-out of a device that holds its answer.
TEST_F(FrameFeedRunTest, StopEndsAWaitingRequestAtOnce) {
  client::testing::FakeDevice device([](client::testing::FakeDevice::Peer& peer) {
    if (peer.expect(25)) peer.holdUntilClosed();
  });
  FrameFeed feed(client::Connection::open(client::HostPort{"127.0.0.1", device.port()}, {std::chrono::hours(1)}),
                 {depthOf(16, 0), 0, 0}, [] {});
  ASSERT_TRUE(eventually([&] { return device.received().size() == 25; }));
  feed.stop();
  EXPECT_EQ(feed.end(), FeedEnd::Stopped);
  EXPECT_FALSE(feed.failure());
}

// Input goes out while a frame request waits for its reply, and the replies
// that then come in one piece (the frame, the bare acknowledgement, the next
// frame) are each read as what was asked.
TEST_F(FrameFeedRunTest, InputGoesOutWhileAFrameIsOnItsWay) {
  using client::testing::FakeDevice;
  const std::vector<std::uint8_t> red = RedFrame();
  const std::vector<std::uint8_t> blue = BlueFrame();
  const std::vector<std::uint8_t> change = Xor(red, blue);
  FakeDevice device([&](FakeDevice::Peer& peer) {
    // The first frame is answered only once the input has come.
    if (!peer.expect(25) || !peer.expect(21)) return;
    std::vector<std::uint8_t> replies = CompressedReply(red);
    const std::vector<std::uint8_t> acknowledgement = client::testing::le32(1);
    replies.insert(replies.end(), acknowledgement.begin(), acknowledgement.end());
    peer.send(replies);
    if (!peer.expect(25)) return;
    peer.send(CompressedReply(change));
    peer.holdUntilClosed();
  });
  FrameFeed feed(client::Connection::open(client::HostPort{"127.0.0.1", device.port()}, {5000ms}),
                 {depthOf(24, 24), 60, 2}, [] {});
  ASSERT_TRUE(test_support::WaitFor([&] { return device.received().size() == 25; }));
  feed.send(client::keyEvent(0x41, true));
  const auto shown = ShownPicture(feed).where([](const RgbaImage& p) { return p.at(0, 0)[2] == 255; });
  ASSERT_TRUE(test_support::WaitFor([&] { return feed.end().has_value(); }));
  EXPECT_EQ(feed.end(), FeedEnd::FrameLimit) << (feed.failure() ? feed.failure()->what() : "");
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->at(0, 0)[0], 0);  // blue: the difference was applied to the red frame
  feed.stop();
  device.join();
  const std::vector<std::uint8_t> received = device.received();
  ASSERT_EQ(received.size(), 25u + 21u + 25u);
  EXPECT_EQ(received[0], 'B');
  EXPECT_EQ(received[25], 'C');
  EXPECT_EQ(received[46], 'B');
  EXPECT_EQ(received[46 + 21], 0);  // the second frame is a difference
}

// Over a link of 100 ms round trip, with a screen that keeps changing, the
// feed keeps several frame requests on their way: the device answers a few
// (so the feed learns the round trip), then holds its answer until a second
// request has come in behind the first, and counts those that come.
TEST_F(FrameFeedRunTest, KeepsSeveralRequestsInFlightOverALongLink) {
  using client::testing::FakeDevice;
  const std::vector<std::uint8_t> red = RedFrame();
  const std::vector<std::uint8_t> blue = BlueFrame();
  const std::vector<std::uint8_t> change = Xor(red, blue);
  constexpr int kAnswered = 6;
  std::atomic<int> heldBehind{0};
  std::atomic<bool> counted{false};
  FakeDevice device([&](FakeDevice::Peer& peer) {
    // Every answer changes the screen: the whole red frame, then red and
    // blue in turn as differences.
    if (!peer.expect(25)) return;
    peer.send(CompressedReply(red));
    for (int i = 1; i < kAnswered; ++i) {
      if (!peer.expect(25)) return;
      peer.send(CompressedReply(change));
    }
    if (!peer.expect(25)) return;
    // Unanswered, the first stays on its way; the feed may send more behind it.
    while (peer.expect(25)) {
      if (++heldBehind == 2) break;
    }
    counted = true;
    peer.holdUntilClosed();
  });
  test_support::DelayingProxy proxy(device.port(), 50ms);
  FrameFeed feed(client::Connection::open(client::HostPort{"127.0.0.1", proxy.port()}, {5000ms}),
                 {depthOf(24, 24), 60, 0}, [] {});
  ASSERT_TRUE(test_support::WaitFor([&] { return counted.load(); }));
  EXPECT_EQ(heldBehind.load(), 2) << "frame requests sent behind an unanswered one";
  EXPECT_GE(feed.rate(FrameStats::Clock::now()).roundTripMs.value_or(0), 100);
  feed.stop();
  EXPECT_EQ(feed.end(), FeedEnd::Stopped);
}

}  // namespace
}  // namespace lumivue::viewer
