// Served in the device's place, a Wayland compositor's output gives the viewer
// the same frames, byte for byte, as the device's own framebuffer holding the
// same pixels, and the same geometry; an unchanged output is the empty
// difference, and costs no copy.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/frame_pipeline.h"
#include "frame/frame_request.h"
#include "net/screen_info.h"
#include "platform/core/memory.h"
#include "platform/gfx/screen.h"
#include "platform/wayland/wayland_painter.h"
#include "platform/wayland/wayland_screen.h"
#include "support/headless_sway.h"
#include "support/served_frames.h"
#include "support/wait_for.h"

namespace {

using namespace served_frames;
using device::Rgb;
using test_support::HeadlessSway;
using test_support::WaitFor;
using wayland_test::WaylandPainter;

class WaylandFramesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HeadlessSway::installed()) GTEST_SKIP() << "sway is not installed (scripts/setup.sh installs it)";
    test_support::SwayOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.background.clear();  // nothing but the window draws
    std::string error;
    m_sway = HeadlessSway::start(options, error);
    ASSERT_TRUE(m_sway) << error;
    m_painter = WaylandPainter::open(m_sway->socketPath(), error);
    ASSERT_TRUE(m_painter) << error;
    ASSERT_EQ(m_painter->width(), kWidth) << "the one window fills the output";
    ASSERT_EQ(m_painter->height(), kHeight);
    for (std::size_t i = 0; i + 1 < kScene.size(); ++i) {
      const Fill& f = kScene[i];
      ASSERT_TRUE(m_painter->fill(f.x, f.y, f.width, f.height, f.color));
    }
    m_screen = device::WaylandScreen::open(m_sway->socketPath(), error);
    ASSERT_TRUE(m_screen) << error;
    // The compositor reports the first change after the screen opened as the
    // whole output, and may copy it on any frame: that change is the last
    // fill, copied before the tests begin.
    const Fill& last = kScene.back();
    ASSERT_TRUE(m_painter->fill(last.x, last.y, last.width, last.height, last.color));
    ASSERT_TRUE(WaitFor([&] { return m_screen->pixel(last.x, last.y) == last.color; }));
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

  std::unique_ptr<HeadlessSway> m_sway;
  std::unique_ptr<WaylandPainter> m_painter;
  std::unique_ptr<device::WaylandScreen> m_screen;
};

TEST_F(WaylandFramesTest, EveryFormMatchesTheFrameBuffersFrames) {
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

TEST_F(WaylandFramesTest, TheGeometryIsTheOutputs) {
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

TEST_F(WaylandFramesTest, DifferencesFollowTheOutput) {
  constexpr FrameRequest kReference{16, 0, 1, 0, 1};
  constexpr FrameRequest kDifference{16, 0, 1, 1, 0};
  ASSERT_FALSE(Request(*m_screen, kReference).bytes.empty());
  const std::uint64_t copies = m_screen->copies();
  const Reply unchanged = Request(*m_screen, kDifference);
  EXPECT_EQ(unchanged.result, 0);
  EXPECT_TRUE(unchanged.bytes.empty());
  EXPECT_EQ(m_screen->copies(), copies) << "an unchanged output is not copied";

  const std::uint64_t before = m_screen->generation();
  ASSERT_TRUE(m_painter->fill(kLater.x, kLater.y, kLater.width, kLater.height, kLater.color));
  ASSERT_TRUE(WaitFor([&] { return m_screen->pixel(kLater.x, kLater.y) == kLater.color; }));
  EXPECT_GT(m_screen->generation(), before);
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

}  // namespace
