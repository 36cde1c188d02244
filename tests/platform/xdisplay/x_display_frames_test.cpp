// Served in the device's place, an X display gives the viewer the same frames,
// byte for byte, as the device's own framebuffer holding the same pixels, and
// the same geometry; an unchanged display is the empty difference.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/frame_pipeline.h"
#include "frame/frame_request.h"
#include "net/screen_info.h"
#include "platform/core/memory.h"
#include "platform/gfx/screen.h"
#include "platform/xdisplay/x_display_screen.h"
#include "platform/xdisplay/x_painter.h"
#include "support/served_frames.h"
#include "support/wait_for.h"
#include "support/xvfb_server.h"

namespace {

using namespace served_frames;
using device::Rgb;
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

  // The device's framebuffer in the served format, holding the scene.
  void PaintSceneOnTheFrameBuffer() {
    device::initScreen({kWidth, kHeight, m_screen->bitsPerPixel()});
    const std::vector<Rgb> image = SceneImage();
    device::screen().writePixels(0, 0, kWidth, kHeight, image.data());
  }

  std::unique_ptr<XvfbServer> m_server;
  std::unique_ptr<XPainter> m_painter;
  std::unique_ptr<device::XDisplayScreen> m_screen;
};

TEST_P(XDisplayFramesTest, EveryFormMatchesTheFrameBuffersFrames) {
  const std::vector<Reply> served = EveryForm(*m_screen);
  PaintSceneOnTheFrameBuffer();
  const std::vector<Reply> expected = EveryForm(device::screen());
  std::size_t i = 0;
  for (const auto& form : kForms) {
    for (const int compress : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << form[0] << "/" << form[1] << (compress != 0 ? " compressed" : ""));
      EXPECT_EQ(served[i].result, 0);
      EXPECT_FALSE(served[i].bytes.empty());
      EXPECT_TRUE(served[i].bytes == expected[i].bytes);
      ++i;
    }
  }
}

TEST_P(XDisplayFramesTest, TheGeometryIsTheDisplays) {
  int length = 0;
  std::uint8_t* reply = nullptr;
  ASSERT_EQ(GetScreenInfo(*m_screen, 0, nullptr, &length, &reply), 0);
  ASSERT_EQ(length, 12);
  std::int32_t fields[3];
  std::memcpy(fields, reply, sizeof fields);
  device::memory::localFree(reply);
  EXPECT_EQ(fields[0], kWidth);
  EXPECT_EQ(fields[1], kHeight);
  EXPECT_EQ(fields[2], m_screen->bitsPerPixel());
  EXPECT_EQ(device::systemMetric(device::SM_CXSCREEN), device::screen().width())
      << "the device's own windows are laid out on its own screen";
}

TEST_P(XDisplayFramesTest, DifferencesFollowTheDisplay) {
  constexpr FrameRequest kReference{16, 0, 1, 0, 1};
  constexpr FrameRequest kDifference{16, 0, 1, 1, 0};
  ASSERT_FALSE(Request(*m_screen, kReference).bytes.empty());
  const std::uint64_t requests = m_screen->imageRequests();
  const Reply unchanged = Request(*m_screen, kDifference);
  EXPECT_EQ(unchanged.result, 0);
  EXPECT_TRUE(unchanged.bytes.empty());
  EXPECT_EQ(m_screen->imageRequests(), requests) << "an unchanged display is not read";

  const std::uint64_t before = m_screen->generation();
  m_painter->fill(kLater.x, kLater.y, kLater.width, kLater.height, kLater.color);
  m_painter->sync();
  ASSERT_TRUE(WaitFor([&] { return m_screen->generation() > before; }));
  const Reply changed = Request(*m_screen, kDifference);
  EXPECT_EQ(changed.result, 0);

  PaintSceneOnTheFrameBuffer();
  ASSERT_FALSE(Request(device::screen(), kReference).bytes.empty());
  device::screen().fillRect(kLater.x, kLater.y, kLater.width, kLater.height, kLater.color.red, kLater.color.green,
                            kLater.color.blue);
  const Reply expected = Request(device::screen(), kDifference);
  EXPECT_FALSE(changed.bytes.empty());
  EXPECT_TRUE(changed.bytes == expected.bytes);
}

INSTANTIATE_TEST_SUITE_P(Depths, XDisplayFramesTest, ::testing::Values(24, 16),
                         [](const ::testing::TestParamInfo<int>& depth) {
                           return std::to_string(depth.param) + "Bit";
                         });

}  // namespace
