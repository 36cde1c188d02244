// The bridge with its descriptors run out by idle connections: it neither
// spins nor keeps a browser out. It runs in a process of its own, so that its
// lowered descriptor limit is not the test's.
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "web/bridge_fixture.h"

namespace lumivue::web {
namespace {

using namespace testing;

// The bridge in a child process that may open `spare` descriptors beyond those
// it starts with.
class ForkedBridge : public ServedPage {
 public:
  ForkedBridge(const BridgeOptions& options, std::size_t spare) {
    int channel[2];
    if (pipe(channel) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    pid_ = fork();
    if (pid_ < 0) throw std::system_error(errno, std::generic_category(), "fork");
    if (pid_ == 0) {
      // A test that ends without its destructor takes the bridge with it.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      close(channel[0]);
      serve(options, spare, channel[1]);
    }
    close(channel[1]);
    // The child says its port once it listens, or closes the pipe when it cannot.
    pollfd ready{channel[0], POLLIN, 0};
    const auto bound = std::chrono::duration_cast<std::chrono::milliseconds>(kGenerousBound);
    if (poll(&ready, 1, static_cast<int>(bound.count())) == 1 &&
        read(channel[0], &port_, sizeof port_) != static_cast<ssize_t>(sizeof port_)) {
      port_ = 0;
    }
    close(channel[0]);
  }
  ~ForkedBridge() override {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  ForkedBridge(const ForkedBridge&) = delete;
  ForkedBridge& operator=(const ForkedBridge&) = delete;

  std::uint16_t port() const override { return port_; }

  // The processor time the child has used, in clock ticks.
  long cpuTicks() const {
    std::ifstream file("/proc/" + std::to_string(pid_) + "/stat");
    const std::string stat{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Past the name in parentheses: the state, then fields 4 to 13, then user and system time.
    std::istringstream fields(stat.substr(stat.rfind(')') + 1));
    std::string skipped;
    for (int i = 0; i < 11; ++i) fields >> skipped;
    long user = 0;
    long system = 0;
    fields >> user >> system;
    return user + system;
  }

 private:
  [[noreturn]] static void serve(const BridgeOptions& options, std::size_t spare, int channel) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = openDescriptors() + spare;
    setrlimit(RLIMIT_NOFILE, &limit);
    try {
      WebBridge bridge(onLoopbackPage(options));
      const std::uint16_t port = bridge.httpPort();
      if (write(channel, &port, sizeof port) == static_cast<ssize_t>(sizeof port)) {
        close(channel);
        bridge.run();
      }
    } catch (...) {
    }
    _exit(1);
  }

  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
};

class BridgeFloodTest : public BridgeTest {};

TEST_F(BridgeFloodTest, IdleConnectionsPastTheDescriptorLimitNeitherSpinNorKeepATabOut) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a sanitizing build checks types through descriptors of its own, which the bridge at its limit "
                  "does not have";
#endif
  ForkedBridge bridge(toFakeDevice(), 32);
  ASSERT_NE(bridge.port(), 0) << "the bridge did not start";
  std::vector<tcp::socket> flood;
  for (int i = 0; i < 300; ++i) {
    flood.emplace_back(io_);
    ASSERT_FALSE(connect(flood.back(), bridge.port()));
  }

  // A bound on work done while the flood sits there, not on how fast: a
  // bridge that retries its accept at once uses all the processor it gets.
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  const long ticksBefore = bridge.cpuTicks();
  const auto wallBefore = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(2));  // the window measured, not a wait for an event
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallBefore;
  const double cpuSeconds = static_cast<double>(bridge.cpuTicks() - ticksBefore) / static_cast<double>(ticksPerSecond);
  EXPECT_LT(cpuSeconds, 0.2 * wall.count()) << cpuSeconds << " s of processor time in " << wall.count() << " s";

  // A tab with the token still gets the page and reaches the device.
  ASSERT_EQ(get(bridge, std::string("/?token=") + kToken).result(), http::status::ok);
  WebSocket tab(io_);
  openWebSocket(tab, bridge);
  sendMessage(tab, "A");
  tcp::socket device = acceptDevice();
  ASSERT_TRUE(device.is_open()) << "the tab's connection did not reach the device";
  EXPECT_EQ(readFromDevice(device, 1), "A");
  writeAll(device, "screen");
  EXPECT_EQ(readMessages(tab, 6), "screen");
}

}  // namespace
}  // namespace lumivue::web
