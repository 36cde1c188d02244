// lumivue-server --display, worked from lumivue-viewer as a person would: the
// viewer sees the X display's geometry, and its tap and typed text reach a
// window on that display.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/xdisplay/x_event_recorder.h"
#include "support/server_process.h"
#include "support/wait_for.h"
#include "support/xvfb_server.h"
#include "viewer/protocol/connection.h"
#include "viewer/protocol/input_event.h"

namespace {

using test_support::WaitFor;
using test_support::XvfbServer;
using xdisplay_test::XEventRecorder;

constexpr std::uint32_t kShiftL = 0xFFE1;

// An Xvfb display with a recording window at (10, 8), 60x40, served by the
// program.
class ServedDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbServer::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
    std::string error;
    m_display = XvfbServer::start({96, 64, 24, {}}, error);
    ASSERT_TRUE(m_display) << error;
    m_recorder.emplace(m_display->display(), 10, 8, 60, 40);
    ASSERT_TRUE(m_recorder->ready());
    // The device window stays away: it would lie over the recording window.
    m_server.emplace(std::vector<std::string>{"--display", m_display->display(), "--no-window"});
    ASSERT_TRUE(m_server->listening()) << m_server->output();
  }

  std::unique_ptr<XvfbServer> m_display;
  std::optional<XEventRecorder> m_recorder;
  std::optional<test_support::ServerProcess> m_server;
};

TEST_F(ServedDisplayTest, TheViewerSeesAndWorksTheXDisplay) {
  XEventRecorder& recorder = *m_recorder;
  const std::string address = "127.0.0.1:" + std::to_string(m_server->port());
  const std::string viewer = test_support::ViewerProgram();

  const auto info = test_support::RunProgram(viewer, {"info", address});
  EXPECT_EQ(info.exitCode, 0) << info.output;
  EXPECT_NE(info.output.find("96x64 at 32 bits per pixel"), std::string::npos) << info.output;

  const auto tap = test_support::RunProgram(viewer, {"tap", address, "40", "30"});
  EXPECT_EQ(tap.exitCode, 0) << tap.output;
  const auto typed = test_support::RunProgram(viewer, {"type", address, "Zo\xC3\xAB"});
  EXPECT_EQ(typed.exitCode, 0) << typed.output;

  std::vector<std::uint32_t> keysyms;
  EXPECT_TRUE(WaitFor([&] {
    recorder.collect();
    keysyms.clear();
    for (const std::uint32_t keysym : recorder.pressedKeysyms()) {
      if (keysym != kShiftL) keysyms.push_back(keysym);
    }
    return recorder.buttons().size() >= 2 && keysyms.size() >= 3;
  }));
  EXPECT_EQ(recorder.buttons(),
            std::vector<XEventRecorder::Button>({{true, 1, 40 - 10, 30 - 8}, {false, 1, 40 - 10, 30 - 8}}));
  EXPECT_EQ(keysyms, std::vector<std::uint32_t>({'Z', 'o', 0xEB}));
}

// A viewer may address "the window under a point" (in screen pixels): on an
// X display that is the pointer's press and release at that point.
TEST_F(ServedDisplayTest, WindowEventsArriveAsThePointersAtTheirPoint) {
  XEventRecorder& recorder = *m_recorder;
  namespace client = lumivue::client;
  client::Connection viewer = client::Connection::open({"127.0.0.1", m_server->port()});
  client::InputEvent click;
  click.uMsg = client::INPUT_WND_CLICK;
  click.x = 50;
  click.y = 20;
  viewer.sendInput(click);
  client::InputEvent drag;
  drag.uMsg = client::INPUT_WND_DRAG;
  drag.ptDown = {15, 12};
  drag.x = 30;
  drag.y = 25;
  viewer.sendInput(drag);
  client::InputEvent up;
  up.uMsg = client::INPUT_WND_UP;
  up.x = 30;
  up.y = 25;
  viewer.sendInput(up);

  EXPECT_TRUE(WaitFor([&] {
    recorder.collect();
    return recorder.buttons().size() >= 4;
  }));
  EXPECT_EQ(recorder.buttons(), std::vector<XEventRecorder::Button>({{true, 1, 50 - 10, 20 - 8},
                                                                     {false, 1, 50 - 10, 20 - 8},
                                                                     {true, 1, 15 - 10, 12 - 8},
                                                                     {false, 1, 30 - 10, 25 - 8}}));
}

}  // namespace
