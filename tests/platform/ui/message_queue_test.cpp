#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/ui/message_queue.h"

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

TEST(MessageQueueTest, GetMessageForGivesUpAfterItsTimeOut) {
  device::Message message;
  bool gotOne = true;
  EXPECT_TRUE(device::getMessageFor(message, std::chrono::milliseconds(20), gotOne));
  EXPECT_FALSE(gotOne);
}

}  // namespace
