// The headless sway the Wayland tests run on: it takes connections and
// offers what they need, and leaves nothing behind.
#include "support/headless_sway.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <filesystem>

#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_screen.h"

namespace {

using device::WaylandConnection;
using device::WaylandScreen;
using test_support::HeadlessSway;

class HeadlessSwayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HeadlessSway::installed()) GTEST_SKIP() << "sway is not installed (scripts/setup.sh installs it)";
  }
};

TEST_F(HeadlessSwayTest, TakesAConnectionAndOffersAnOutputToCopy) {
  std::string error;
  auto sway = HeadlessSway::start({}, error);
  ASSERT_TRUE(sway) << error;
  EXPECT_TRUE(sway->socketName().starts_with("wayland-")) << sway->socketName();

  auto connection = WaylandConnection::open(sway->socketPath(), error);
  ASSERT_TRUE(connection) << error;
  EXPECT_EQ(connection->name(), sway->socketPath());
  EXPECT_NE(connection->find("wl_output"), nullptr);
  EXPECT_NE(connection->find("wl_shm"), nullptr);
  EXPECT_NE(connection->find("zwlr_screencopy_manager_v1"), nullptr);
  EXPECT_EQ(connection->find("no_such_interface"), nullptr);
  EXPECT_TRUE(connection->roundTrip());
}

TEST_F(HeadlessSwayTest, EndsItsProcessAndRemovesItsFolder) {
  std::string error;
  auto sway = HeadlessSway::start({}, error);
  ASSERT_TRUE(sway) << error;
  const pid_t pid = sway->pid();
  const std::string folder = sway->runtimeDir();
  ASSERT_TRUE(std::filesystem::exists(folder));

  // Asked at once, before its event loop may run: it still ends when asked.
  EXPECT_TRUE(sway->stop()) << sway->log();
  EXPECT_TRUE(std::filesystem::exists(folder)) << "kept until the object goes";
  sway.reset();
  EXPECT_FALSE(std::filesystem::exists(folder));
  // Reaped, not only asked to end: no process has the number any more.
  EXPECT_EQ(::kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

// A compositor started again in the same folder, as one that went away and
// came back: the same socket, another process, at the size asked for now.
TEST_F(HeadlessSwayTest, StartsAgainOnTheSameSocket) {
  std::string error;
  auto sway = HeadlessSway::start({160, 120, ""}, error);
  ASSERT_TRUE(sway) << error;
  const std::string socket = sway->socketPath();
  const pid_t first = sway->pid();
  EXPECT_TRUE(sway->stop()) << sway->log();

  ASSERT_TRUE(sway->restart({200, 150, ""}, error)) << error;
  EXPECT_EQ(sway->socketPath(), socket);
  EXPECT_NE(sway->pid(), first);
  const auto screen = WaylandScreen::open(socket, error);
  ASSERT_TRUE(screen) << error;
  EXPECT_EQ(screen->width(), 200);
  EXPECT_EQ(screen->height(), 150);
  EXPECT_TRUE(sway->command("nop", error)) << error;
}

}  // namespace
