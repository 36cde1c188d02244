// lumivue-server --display, worked from lumivue-viewer as a person would: the
// viewer sees the X display's geometry, and its tap and typed text reach a
// window on that display.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/xdisplay/x_event_recorder.h"
#include "support/server_process.h"
#include "support/wait_for.h"
#include "support/xvfb_server.h"

namespace {

using test_support::WaitFor;
using xdisplay_test::XEventRecorder;
using test_support::XvfbServer;

constexpr std::uint32_t kShiftL = 0xFFE1;

TEST(ServedDisplayTest, TheViewerSeesAndWorksTheXDisplay) {
  if (!XvfbServer::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
  std::string error;
  const auto display = XvfbServer::start({96, 64, 24, {}}, error);
  ASSERT_TRUE(display) << error;
  XEventRecorder recorder(display->display(), 10, 8, 60, 40);
  ASSERT_TRUE(recorder.ready());
  // The device window stays away: it would lie over the recording window.
  test_support::ServerProcess server({"--display", display->display(), "--no-window"});
  ASSERT_TRUE(server.listening()) << server.output();
  const std::string address = "127.0.0.1:" + std::to_string(server.port());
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

}  // namespace
