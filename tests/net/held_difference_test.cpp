// A difference request that finds the screen unchanged waits for a change,
// on the device's own framebuffer, with the viewer's end of a socket pair.
#include "net/held_difference.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <vector>

#include "frame/frame_request.h"
#include "platform/core/device_config.h"
#include "platform/core/memory.h"
#include "platform/gfx/screen.h"
#include "support/wait_for.h"

namespace {

using namespace std::chrono_literals;
using Reply = device::memory::LocalBlock<std::uint8_t>;

// The framebuffer, telling the test when a wait begins and how many did.
class WatchedScreen final : public device::CaptureSource {
 public:
  int width() const override { return device::screen().width(); }
  int height() const override { return device::screen().height(); }
  int bitsPerPixel() const override { return device::screen().bitsPerPixel(); }
  const std::array<device::PaletteEntry, 256>& systemPalette() const override {
    return device::screen().systemPalette();
  }
  device::gdi::PixelView lockForReading() override { return device::screen().lockForReading(); }
  void unlockReading() override { device::screen().unlockReading(); }
  std::uint64_t generation() const override { return device::screen().generation(); }
  std::vector<RECT> changedSince(std::uint64_t generation) const override {
    return device::screen().changedSince(generation);
  }
  std::uint64_t waitForChange(std::uint64_t generation, int wakeFd,
                              std::chrono::steady_clock::time_point deadline) override {
    ++waits;
    return device::screen().waitForChange(generation, wakeFd, deadline);
  }

  std::atomic<int> waits{0};
};

struct Answer {
  int result = -1;
  int length = -1;
  Reply reply;
};

class HeldDifferenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int ends[2] = {-1, -1};
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    m_device = device::net::Socket::adopt(ends[0]);
    m_viewer = ends[1];
    device::initScreen({});
    device::screen().fillRect(0, 0, 240, 320, 0, 0, 0);
    // The store holds this screen, so a difference from it is empty.
    EXPECT_GT(ask(kReference).length, 0);
  }
  void TearDown() override {
    ::close(m_viewer);
    device::setConfig({});
  }

  static void holdFor(std::chrono::milliseconds wait) {
    device::DeviceConfig config = device::config();
    config.changeWait = wait;
    device::setConfig(config);
  }

  Answer ask(const FrameRequest& request) {
    Answer answer;
    std::uint8_t* reply = nullptr;
    answer.result = GetHeldScreenFrame(m_screen, m_device, sizeof request,
                                       reinterpret_cast<const std::uint8_t*>(&request), &answer.length, &reply);
    answer.reply.reset(reply);
    return answer;
  }
  std::future<Answer> askLater(const FrameRequest& request) {
    return std::async(std::launch::async, [this, request] { return ask(request); });
  }
  // True once the request asked later waits for the `count`th time.
  bool waiting(int count) {
    return test_support::WaitFor([&] { return m_screen.waits.load() >= count; });
  }
  // Ends a wait that a fault left going, so that the test can end.
  void wakeTheDevice() {
    const char byte = 'A';
    ASSERT_EQ(::write(m_viewer, &byte, 1), 1);
  }
  static bool answered(std::future<Answer>& answer) {
    return answer.wait_for(test_support::kWaitBound) == std::future_status::ready;
  }
  // The answer, which must come by itself; a fault that leaves it waiting
  // fails the test, and the wait is ended so that the test can end.
  Answer answerInTime(std::future<Answer>& answer) {
    const bool inTime = answered(answer);
    if (!inTime) wakeTheDevice();
    EXPECT_TRUE(inTime);
    return answer.get();
  }

  static constexpr FrameRequest kReference{16, 0, 1, 0, 1};
  static constexpr FrameRequest kDifference{16, 0, 1, 1, 0};

  WatchedScreen m_screen;
  device::net::Socket m_device;
  int m_viewer = -1;
};

TEST_F(HeldDifferenceTest, AChangeWhileHeldIsTheReply) {
  holdFor(1h);
  std::future<Answer> later = askLater(kDifference);
  ASSERT_TRUE(waiting(1));
  device::screen().fillRect(10, 20, 30, 40, 255, 0, 0);
  const Answer answer = answerInTime(later);
  EXPECT_EQ(answer.result, 0);
  EXPECT_GT(answer.length, 0);
  // It became the reference: nothing is left to send.
  holdFor(0ms);
  EXPECT_EQ(ask(kDifference).length, 0);
}

TEST_F(HeldDifferenceTest, WhatTheViewerSendsEndsTheWaitWithTheEmptyReply) {
  holdFor(1h);
  std::future<Answer> later = askLater(kDifference);
  ASSERT_TRUE(waiting(1));
  wakeTheDevice();
  ASSERT_TRUE(answered(later));
  const Answer answer = later.get();
  EXPECT_EQ(answer.result, 0);
  EXPECT_EQ(answer.length, 0);
  EXPECT_EQ(m_screen.waits.load(), 1);
}

TEST_F(HeldDifferenceTest, AChangeThatLeavesThePixelsAsTheyWereWaitsOn) {
  holdFor(1h);
  std::future<Answer> later = askLater(kDifference);
  ASSERT_TRUE(waiting(1));
  device::screen().fillRect(10, 20, 30, 40, 0, 0, 0);  // black on black
  ASSERT_TRUE(waiting(2));
  wakeTheDevice();
  ASSERT_TRUE(answered(later));
  EXPECT_EQ(later.get().length, 0);
}

TEST_F(HeldDifferenceTest, AnUnchangedScreenIsAnsweredEmptyOnceTheWaitIsOver) {
  holdFor(20ms);
  const Answer answer = ask(kDifference);
  EXPECT_EQ(answer.result, 0);
  EXPECT_EQ(answer.length, 0);
  EXPECT_EQ(m_screen.waits.load(), 1);
}

// Only an empty difference waits: a whole frame, a failure, and a reply
// with data go at once even with a wait of an hour.
TEST_F(HeldDifferenceTest, OnlyAnEmptyDifferenceWaits) {
  holdFor(1h);
  struct Case {
    const char* what;
    FrameRequest request;
    int result;
    bool data;
  };
  const Case cases[] = {
      {"a new reference", kReference, 0, true},
      {"a whole frame", {16, 0, 1, 0, 0}, 0, true},
      {"a depth that makes no frame", {12, 0, 1, 1, 0}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::future<Answer> later = askLater(c.request);
    const Answer answer = answerInTime(later);
    EXPECT_EQ(answer.result, c.result);
    EXPECT_EQ(answer.length > 0, c.data);
  }
  device::screen().fillRect(0, 0, 8, 8, 0, 255, 0);
  std::future<Answer> changed = askLater(kDifference);
  EXPECT_GT(answerInTime(changed).length, 0);
  EXPECT_EQ(m_screen.waits.load(), 0);
}

}  // namespace
