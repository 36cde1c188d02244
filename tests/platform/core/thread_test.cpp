#include "platform/core/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "platform/net/socket.h"

namespace {

using namespace std::chrono_literals;

std::uint32_t WaitOnSocketForever(void* parameter) {
  auto* reached = static_cast<std::atomic<bool>*>(parameter);
  device::net::Socket listener = device::net::Socket::tcp();
  if (!listener.bindAny(0) || !listener.listen(1)) return 2;
  reached->store(true);
  while (listener.waitReadable(std::chrono::hours(1)) == 0) {
  }
  return device::currentThreadCancelled() ? 7 : 3;
}

std::uint32_t SleepLong(void*) { return device::sleepFor(std::chrono::hours(1)) ? 1 : 9; }

std::uint32_t ReturnFive(void*) { return 5; }

TEST(ThreadTest, WaitSeesTheEndAndTheExitCode) {
  auto thread = device::Thread::start(ReturnFive, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_TRUE(thread->wait(5s));
  EXPECT_EQ(thread->exitCode(), 5u);
}

TEST(ThreadTest, ForcedEndInterruptsABlockingSocketWait) {
  std::atomic<bool> reached{false};
  auto thread = device::Thread::start(WaitOnSocketForever, &reached);
  ASSERT_NE(thread, nullptr);
  for (int i = 0; i < 500 && !reached.load(); ++i) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(reached.load());
  EXPECT_FALSE(thread->wait(100ms));
  thread->terminate();
  EXPECT_TRUE(thread->finished());
  EXPECT_EQ(thread->exitCode(), 7u);
}

TEST(ThreadTest, ForcedEndWakesASleep) {
  auto thread = device::Thread::start(SleepLong, nullptr);
  ASSERT_NE(thread, nullptr);
  thread->terminate();
  EXPECT_EQ(thread->exitCode(), 9u);
}

TEST(ThreadTest, PriorityIsKept) {
  auto thread = device::Thread::start(ReturnFive, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(thread->priority(), device::THREAD_PRIORITY_NORMAL);
  thread->setPriority(device::THREAD_PRIORITY_LOWEST);
  EXPECT_EQ(thread->priority(), device::THREAD_PRIORITY_LOWEST);
}

}  // namespace
