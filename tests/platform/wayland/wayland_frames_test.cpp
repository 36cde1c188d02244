// Served in the device's place, a Wayland compositor's output gives the viewer
// the same frames, byte for byte, as the device's own framebuffer holding the
// same pixels, and the same geometry; an unchanged output is the empty
// difference, and costs no copy.
#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/screen.h"
#include "platform/wayland/wayland_painter.h"
#include "platform/wayland/wayland_screen.h"
#include "support/headless_sway.h"
#include "support/served_frames.h"
#include "support/wait_for.h"

namespace {

using namespace served_frames;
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

  std::unique_ptr<HeadlessSway> m_sway;
  std::unique_ptr<WaylandPainter> m_painter;
  std::unique_ptr<device::WaylandScreen> m_screen;
};

TEST_F(WaylandFramesTest, EveryFormMatchesTheFrameBuffersFrames) { ExpectEveryFormAsTheFrameBuffers(*m_screen); }

TEST_F(WaylandFramesTest, TheGeometryIsTheOutputs) { ExpectTheGeometryOf(*m_screen); }

TEST_F(WaylandFramesTest, DifferencesFollowTheOutput) {
  ExpectDifferencesToFollow(
      *m_screen, [&] { return m_screen->copies(); },
      [&] {
        const std::uint64_t before = m_screen->generation();
        if (!m_painter->fill(kLater.x, kLater.y, kLater.width, kLater.height, kLater.color)) return false;
        if (!WaitFor([&] { return m_screen->pixel(kLater.x, kLater.y) == kLater.color; })) return false;
        return m_screen->generation() > before;
      });
}

}  // namespace
