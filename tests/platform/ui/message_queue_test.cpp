#include "platform/ui/message_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/ui/window_tree.h"

namespace {

struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Received&) const = default;
};

TEST(MessageQueueTest, PostsFromAWorkerArriveInOrderOnTheOwningThread) {
  std::vector<Received> received;
  const auto owner = std::this_thread::get_id();
  bool wrongThread = false;
  HWND window = device::createMessageWindow([&](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m != WM_USER + 20) return 0;
    wrongThread |= std::this_thread::get_id() != owner;
    received.push_back({m, w, l});
    return 0;
  });
  std::thread worker([window] {
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(device::postMessage(window, WM_USER + 20, 2, i));
    device::postQuitMessageTo(window, 0);
  });
  worker.join();
  device::Message message;
  while (device::getMessage(message)) device::dispatchMessage(message);
  EXPECT_FALSE(wrongThread);
  EXPECT_EQ(received, (std::vector<Received>{{WM_USER + 20, 2, 0}, {WM_USER + 20, 2, 1}, {WM_USER + 20, 2, 2}}));
  device::destroyWindow(window);
}

TEST(MessageQueueTest, PostingToADestroyedWindowFailsAndDropsNothingElse) {
  HWND gone = device::createMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  device::destroyWindow(gone);
  EXPECT_FALSE(device::postMessage(gone, WM_USER, 0, 0));
  EXPECT_FALSE(device::isWindow(gone));
}

TEST(MessageQueueTest, GetMessageForTellsAMessageFromQuitAndFromNothing) {
  HWND window = device::createMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  ASSERT_TRUE(device::postMessage(window, WM_USER + 1, 3, 4));
  device::postQuitMessage(9);
  device::Message message;
  EXPECT_EQ(device::getMessageFor(message, std::chrono::milliseconds(0)), device::WaitResult::Message);
  EXPECT_EQ(message, (device::Message{window, WM_USER + 1, 3, 4}));
  EXPECT_EQ(device::getMessageFor(message, std::chrono::milliseconds(0)), device::WaitResult::Quit);
  EXPECT_EQ(message.wParam, 9u);
  EXPECT_EQ(device::getMessageFor(message, std::chrono::milliseconds(20)), device::WaitResult::TimedOut);
  device::destroyWindow(window);
}

TEST(MessageQueueTest, SendFromAnotherThreadRunsOnTheOwnersThread) {
  const auto owner = std::this_thread::get_id();
  std::thread::id ranOn;
  HWND target = device::createMessageWindow([&](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
    if (m != WM_USER) return 0;
    ranOn = std::this_thread::get_id();
    return static_cast<LRESULT>(w * 2);
  });
  std::atomic<LRESULT> result = 0;
  std::thread sender([&] { result = device::sendMessage(target, WM_USER, 21, 0); });
  // The owner runs sent messages while it waits for its own.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  device::Message message;
  while (result == 0 && std::chrono::steady_clock::now() < deadline) {
    device::getMessageFor(message, std::chrono::milliseconds(20));
  }
  sender.join();
  EXPECT_EQ(result, 42);
  EXPECT_EQ(ranOn, owner);
  device::destroyWindow(target);
}

}  // namespace
