#include "viewer/session/input_queue.h"

#include <gtest/gtest.h>

#include <thread>

#include "viewer/protocol/input_builders.h"

namespace lumivue::viewer {
namespace {

using client::InputEvent;

InputEvent move(std::uint16_t x) { return client::pointerEvent(client::WM_MOUSEMOVE, x, 7); }

// A drag queues only where the stylus is now; presses, releases and keys keep
// their order and are never dropped.
TEST(InputQueue, MovesInARowCollapseIntoTheLast) {
  InputQueue queue;
  queue.push(client::pointerEvent(client::WM_LBUTTONDOWN, 1, 7));
  queue.push(move(2));
  queue.push(move(3));
  queue.push(move(4));
  queue.push(client::keyEvent(0x41, true));
  queue.push(move(5));
  queue.push(client::pointerEvent(client::WM_LBUTTONUP, 5, 7));
  const auto events = queue.takeAll();
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].uMsg, client::WM_LBUTTONDOWN);
  EXPECT_EQ(events[1].uMsg, client::WM_MOUSEMOVE);
  EXPECT_EQ(events[1].x, 4);
  EXPECT_EQ(events[2].uMsg, client::WM_KEYDOWN);
  EXPECT_EQ(events[3].x, 5);
  EXPECT_EQ(events[4].uMsg, client::WM_LBUTTONUP);
  EXPECT_TRUE(queue.takeAll().empty());
}

// A move taken already is not replaced by the next one.
TEST(InputQueue, MoveAfterATakeIsQueuedAnew) {
  InputQueue queue;
  queue.push(move(1));
  ASSERT_EQ(queue.takeAll().size(), 1u);
  queue.push(move(2));
  const auto events = queue.takeAll();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].x, 2);
}

TEST(InputQueue, WaitEndsEarlyForInputAndForClosing) {
  InputQueue queue;
  const auto past = InputQueue::Clock::now() - std::chrono::seconds(1);
  EXPECT_TRUE(queue.waitUntil(past));
  queue.push(move(1));
  EXPECT_FALSE(queue.waitUntil(past));
  queue.takeAll();

  // An event from another thread wakes a wait that would otherwise last an hour.
  std::thread pusher([&queue] { queue.push(client::keyEvent(0x20, true)); });
  EXPECT_FALSE(queue.waitUntil(InputQueue::Clock::now() + std::chrono::hours(1)));
  pusher.join();
  queue.takeAll();

  std::thread closer([&queue] { queue.close(); });
  EXPECT_FALSE(queue.waitUntil(InputQueue::Clock::now() + std::chrono::hours(1)));
  closer.join();
  EXPECT_TRUE(queue.closed());
  EXPECT_FALSE(queue.waitUntil(past));
}

// A wake ends one wait, even one that began after it, and leaves nothing queued.
TEST(InputQueue, WakeEndsOneWait) {
  InputQueue queue;
  const auto past = InputQueue::Clock::now() - std::chrono::seconds(1);
  queue.wake();
  EXPECT_FALSE(queue.waitUntil(past));
  EXPECT_TRUE(queue.waitUntil(past));

  std::thread waker([&queue] { queue.wake(); });
  EXPECT_FALSE(queue.waitUntil(InputQueue::Clock::now() + std::chrono::hours(1)));
  waker.join();
  EXPECT_TRUE(queue.takeAll().empty());
  EXPECT_FALSE(queue.closed());
}

}  // namespace
}  // namespace lumivue::viewer
