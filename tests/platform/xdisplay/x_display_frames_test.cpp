// Served in the device's place, an X display gives the viewer the same frames,
// byte for byte, as the device's own framebuffer holding the same pixels, and
// the same geometry; an unchanged display is the empty difference.
#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/screen.h"
#include "platform/xdisplay/x_display_screen.h"
#include "platform/xdisplay/x_painter.h"
#include "support/served_frames.h"
#include "support/wait_for.h"
#include "support/xvfb_server.h"

namespace {

using namespace served_frames;
using test_support::WaitFor;
using test_support::XvfbServer;
using xdisplay_test::XPainter;

class XDisplayFramesTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (!XvfbServer::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
    test_support::XvfbOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.depth = GetParam();
    std::string error;
    m_server = XvfbServer::start(options, error);
    ASSERT_TRUE(m_server) << error;
    m_painter = std::make_unique<XPainter>(m_server->display());
    ASSERT_TRUE(m_painter->connected());
    for (const Fill& f : kScene) m_painter->fill(f.x, f.y, f.width, f.height, f.color);
    m_painter->sync();
    m_screen = device::XDisplayScreen::open(m_server->display(), error);
    ASSERT_TRUE(m_screen) << error;
    EmptyStore();
  }

  void TearDown() override {
    EmptyStore();
    device::initScreen({});
  }

  std::unique_ptr<XvfbServer> m_server;
  std::unique_ptr<XPainter> m_painter;
  std::unique_ptr<device::XDisplayScreen> m_screen;
};

TEST_P(XDisplayFramesTest, EveryFormMatchesTheFrameBuffersFrames) { ExpectEveryFormAsTheFrameBuffers(*m_screen); }

TEST_P(XDisplayFramesTest, TheGeometryIsTheDisplays) { ExpectTheGeometryOf(*m_screen); }

TEST_P(XDisplayFramesTest, DifferencesFollowTheDisplay) {
  ExpectDifferencesToFollow(
      *m_screen, [&] { return m_screen->imageRequests(); },
      [&] {
        const std::uint64_t before = m_screen->generation();
        m_painter->fill(kLater.x, kLater.y, kLater.width, kLater.height, kLater.color);
        m_painter->sync();
        return WaitFor([&] { return m_screen->generation() > before; });
      });
}

INSTANTIATE_TEST_SUITE_P(Depths, XDisplayFramesTest, ::testing::Values(24, 16),
                         [](const ::testing::TestParamInfo<int>& depth) {
                           return std::to_string(depth.param) + "Bit";
                         });

}  // namespace
