// lumivue-server --wayland, worked from lumivue-viewer as a person would: the
// viewer sees the output's geometry, an unchanged output costs a viewer the
// four bytes of an empty reply, and its tap and typed text reach a window on
// the compositor.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/wayland/wayland_recorder.h"
#include "support/headless_sway.h"
#include "support/server_process.h"
#include "support/wait_for.h"
#include "viewer/protocol/connection.h"
#include "viewer/protocol/frame_request.h"

namespace {

using test_support::HeadlessSway;
using test_support::WaitFor;
using wayland_test::WaylandRecorder;

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr std::uint32_t kLeftButton = 0x110;  // BTN_LEFT

// A headless sway whose one window records what reaches it, served by the program.
class ServedCompositorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HeadlessSway::installed()) GTEST_SKIP() << "sway is not installed (scripts/setup.sh installs it)";
    std::string error;
    m_sway = HeadlessSway::start({kWidth, kHeight, ""}, error);
    ASSERT_TRUE(m_sway) << error;
    m_recorder = std::make_unique<WaylandRecorder>(m_sway->socketPath());
    ASSERT_TRUE(m_recorder->ready());
    ASSERT_TRUE(WaitFor([&] {
      m_recorder->collect();
      return m_recorder->width() == kWidth && m_recorder->height() == kHeight;
    }));
    m_server.emplace(std::vector<std::string>{"--wayland", m_sway->socketPath()});
    ASSERT_TRUE(m_server->listening()) << m_server->output();
    // The seat has a keyboard once the program's virtual one is there.
    ASSERT_TRUE(WaitFor([&] {
      m_recorder->collect();
      return m_recorder->focused();
    }));
  }

  std::string Address() const { return "127.0.0.1:" + std::to_string(m_server->port()); }

  std::unique_ptr<HeadlessSway> m_sway;
  std::unique_ptr<WaylandRecorder> m_recorder;
  std::optional<test_support::ServerProcess> m_server;
};

TEST_F(ServedCompositorTest, TheViewerSeesAndWorksTheOutput) {
  const std::string viewer = test_support::ViewerProgram();
  const auto info = test_support::RunProgram(viewer, {"info", Address()});
  EXPECT_EQ(info.exitCode, 0) << info.output;
  EXPECT_NE(info.output.find("160x120 at 32 bits per pixel"), std::string::npos) << info.output;

  const auto tap = test_support::RunProgram(viewer, {"tap", Address(), "40", "30"});
  EXPECT_EQ(tap.exitCode, 0) << tap.output;
  const auto typed = test_support::RunProgram(viewer, {"type", Address(), "Zo\xC3\xAB"});
  EXPECT_EQ(typed.exitCode, 0) << typed.output;

  // The device answered each event once the compositor had taken it.
  ASSERT_TRUE(m_recorder->collectAll());
  EXPECT_EQ(m_recorder->buttons(),
            std::vector<WaylandRecorder::Button>({{true, kLeftButton, 40, 30}, {false, kLeftButton, 40, 30}}));
  EXPECT_EQ(m_recorder->text(), "Zo\xC3\xAB");
}

// Whether a whole 32-bit frame, uncompressed (header, 4 bytes, rows), is
// white all over: the recording window alone, no cursor over it.
bool AllWhite(const std::vector<std::uint8_t>& frame) {
  constexpr std::size_t kRowsAt = 40 + 4;
  if (frame.size() != kRowsAt + std::size_t{kWidth} * kHeight * 4) return false;
  for (std::size_t at = kRowsAt; at < frame.size(); at += 4) {
    if (frame[at] != 0xFF || frame[at + 1] != 0xFF || frame[at + 2] != 0xFF) return false;
  }
  return true;
}

TEST_F(ServedCompositorTest, AnUnchangedOutputIsTheEmptyReply) {
  // The program's virtual pointer gives the seat a cursor, which sway draws
  // over the window until the pointer has been still a moment.
  std::string error;
  ASSERT_TRUE(m_sway->command("seat * hide_cursor 1", error)) << error;
  auto connection = lumivue::client::Connection::open({"127.0.0.1", m_server->port()});
  lumivue::client::FrameRequest request;
  request.nBitCount = 32;
  request.bNewReference = 1;
  ASSERT_TRUE(WaitFor([&] { return AllWhite(connection.requestFrame(request)); }));
  request.bNewReference = 0;
  request.bDelta = 1;
  for (const int compress : {0, 1}) {
    request.bCompress = compress;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(connection.requestFrame(request).empty()) << compress << " " << i;
  }
}

}  // namespace
