#include "platform/gfx/change_wait.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>

#include "support/wait_for.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A pipe whose read end a wait watches.
class Pipe {
 public:
  Pipe() { EXPECT_EQ(::pipe(m_ends), 0); }
  ~Pipe() {
    for (const int end : m_ends) {
      if (end >= 0) ::close(end);
    }
  }
  int readEnd() const { return m_ends[0]; }
  void write() const { ASSERT_EQ(::write(m_ends[1], "x", 1), 1); }
  void closeWriteEnd() {
    ::close(m_ends[1]);
    m_ends[1] = -1;
  }

 private:
  int m_ends[2] = {-1, -1};
};

TEST(WaitForSourceTest, OnlyWhatTheSourceSendsCallsItToLook) {
  struct Case {
    const char* what;
    void (*act)(Pipe& source, Pipe& wake);
    bool look;
  };
  const Case cases[] = {
      {"the source sent something", [](Pipe& source, Pipe&) { source.write(); }, true},
      {"the viewer sent something", [](Pipe&, Pipe& wake) { wake.write(); }, false},
      {"both did", [](Pipe& source, Pipe& wake) { source.write(), wake.write(); }, false},
      {"the viewer went away", [](Pipe&, Pipe& wake) { wake.closeWriteEnd(); }, false},
      {"the source went away", [](Pipe& source, Pipe&) { source.closeWriteEnd(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pipe source;
    Pipe wake;
    c.act(source, wake);
    EXPECT_EQ(device::waitForSource(source.readEnd(), wake.readEnd(), Clock::now() + 1h), c.look);
  }
}

TEST(WaitForSourceTest, NothingSentEndsAtTheDeadline) {
  Pipe source;
  Pipe wake;
  EXPECT_FALSE(device::waitForSource(source.readEnd(), wake.readEnd(), Clock::now() + 5ms));
}

class ChangeSignalTest : public ::testing::Test {
 protected:
  std::future<std::uint64_t> waitLater(std::chrono::steady_clock::duration bound = 1h) {
    return std::async(std::launch::async,
                      [this, bound] { return m_signal.wait(m_count, kStart, m_wake.readEnd(), Clock::now() + bound); });
  }
  // The count the wait returned, which must come by itself: a wait that a
  // fault left going fails the test and is ended through the wake pipe.
  std::uint64_t inTime(std::future<std::uint64_t>& waited) {
    const bool ready = waited.wait_for(test_support::kWaitBound) == std::future_status::ready;
    if (!ready) m_wake.write();
    EXPECT_TRUE(ready);
    return waited.get();
  }

  static constexpr std::uint64_t kStart = 7;
  device::ChangeSignal m_signal;
  std::atomic<std::uint64_t> m_count{kStart};
  Pipe m_wake;
};

TEST_F(ChangeSignalTest, AMoveNotifiedFromAnotherThreadEndsTheWait) {
  std::future<std::uint64_t> waited = waitLater();
  // However the two threads meet, the wait ends with the new count.
  m_count = kStart + 1;
  m_signal.notify();
  EXPECT_EQ(inTime(waited), kStart + 1);
}

TEST_F(ChangeSignalTest, EverySimultaneousWaitIsWoken) {
  std::future<std::uint64_t> first = waitLater();
  std::future<std::uint64_t> second = waitLater();
  m_count = kStart + 2;
  m_signal.notify();
  EXPECT_EQ(inTime(first), kStart + 2);
  EXPECT_EQ(inTime(second), kStart + 2);
}

TEST_F(ChangeSignalTest, TheViewerOrTheDeadlineEndsItUnchanged) {
  std::future<std::uint64_t> woken = waitLater();
  m_wake.write();
  EXPECT_EQ(inTime(woken), kStart);
  Pipe quiet;
  EXPECT_EQ(m_signal.wait(m_count, kStart, quiet.readEnd(), Clock::now() + 5ms), kStart);
}

TEST_F(ChangeSignalTest, ACountAlreadyMovedIsAnsweredAtOnce) {
  m_count = kStart + 3;
  std::future<std::uint64_t> waited = waitLater();
  EXPECT_EQ(inTime(waited), kStart + 3);
}

}  // namespace
