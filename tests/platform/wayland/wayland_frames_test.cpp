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
#include "support/wait_for.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using device::Rgb;
using test_support::HeadlessSway;
using test_support::WaitFor;
using wayland_test::WaylandPainter;

constexpr int kWidth = 96;
constexpr int kHeight = 64;

struct Fill {
  int x, y, width, height;
  Rgb color;
};

// Some forms reduce colours to palettes, so nearby colours also meet.
const std::vector<Fill> kScene = {
    {0, 0, kWidth, kHeight, {0x21, 0x41, 0xC6}}, {0, 0, 33, 17, {0xFF, 0xFF, 0xFF}},
    {30, 10, 40, 30, {0x84, 0x82, 0x84}},        {61, 47, 35, 17, {0xFF, 0x00, 0x00}},
    {5, 40, 9, 24, {0x00, 0xFF, 0x00}},          {47, 0, 1, 64, {0x08, 0x04, 0x08}},
    {70, 5, 20, 20, {0xCE, 0x9A, 0x31}},
};
constexpr Fill kLater = {12, 20, 30, 7, {0x00, 0x00, 0xFF}};

struct Reply {
  int result = -1;
  Bytes bytes;
};

Reply Request(const FrameRequest& request) {
  std::uint8_t bytes[20];
  std::memcpy(bytes, &request, sizeof bytes);
  int length = 0;
  std::uint8_t* reply = nullptr;
  Reply out;
  out.result = GetScreenFrame(20, bytes, &length, &reply);
  out.bytes.assign(reply, reply + (reply != nullptr ? length : 0));
  device::memory::localFree(reply);
  return out;
}

void EmptyStore() {
  device::memory::heapFree(g_pPrevFrame);
  g_pPrevFrame = nullptr;
  g_cbPrevFrame = 0;
}

std::vector<Rgb> SceneImage() {
  std::vector<Rgb> image(kWidth * kHeight);
  for (const Fill& f : kScene) {
    for (int y = f.y; y < f.y + f.height; ++y) {
      for (int x = f.x; x < f.x + f.width; ++x) image[static_cast<std::size_t>(y * kWidth + x)] = f.color;
    }
  }
  return image;
}

// Every form a request can ask for: bit count and output bits.
constexpr int kForms[][2] = {{1, 0},  {1, -1},  {4, 0},  {4, -1}, {8, 0},   {8, -1},   {16, 0},
                             {24, 1}, {24, -2}, {24, 4}, {24, 8}, {24, 24}, {24, -24}, {32, 0}};

std::vector<Reply> EveryForm() {
  std::vector<Reply> replies;
  for (const auto& form : kForms) {
    for (const int compress : {0, 1}) replies.push_back(Request({form[0], form[1], compress, 0, 0}));
  }
  return replies;
}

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
    for (const Fill& f : kScene) ASSERT_TRUE(m_painter->fill(f.x, f.y, f.width, f.height, f.color));
    m_screen = device::WaylandScreen::open(m_sway->socketPath(), error);
    ASSERT_TRUE(m_screen) << error;
    // The last fill may reach the output after the first copy.
    const Fill& last = kScene.back();
    ASSERT_TRUE(WaitFor([&] { return m_screen->pixel(last.x, last.y) == last.color; }));
    EmptyStore();
  }

  void TearDown() override {
    device::useServedScreen(nullptr);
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
  device::useServedScreen(m_screen.get());
  const std::vector<Reply> served = EveryForm();
  device::useServedScreen(nullptr);
  PaintSceneOnTheFrameBuffer();
  const std::vector<Reply> expected = EveryForm();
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
  device::useServedScreen(m_screen.get());
  int length = 0;
  std::uint8_t* reply = nullptr;
  ASSERT_EQ(GetScreenInfo(0, nullptr, &length, &reply), 0);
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
  device::useServedScreen(m_screen.get());
  ASSERT_FALSE(Request(kReference).bytes.empty());
  const std::uint64_t copies = m_screen->copies();
  const Reply unchanged = Request(kDifference);
  EXPECT_EQ(unchanged.result, 0);
  EXPECT_TRUE(unchanged.bytes.empty());
  EXPECT_EQ(m_screen->copies(), copies) << "an unchanged output is not copied";

  const std::uint64_t before = m_screen->generation();
  ASSERT_TRUE(m_painter->fill(kLater.x, kLater.y, kLater.width, kLater.height, kLater.color));
  ASSERT_TRUE(WaitFor([&] { return m_screen->generation() > before; }));
  const Reply changed = Request(kDifference);
  EXPECT_EQ(changed.result, 0);

  device::useServedScreen(nullptr);
  PaintSceneOnTheFrameBuffer();
  ASSERT_FALSE(Request(kReference).bytes.empty());
  device::screen().fillRect(kLater.x, kLater.y, kLater.width, kLater.height, kLater.color.red, kLater.color.green,
                            kLater.color.blue);
  const Reply expected = Request(kDifference);
  EXPECT_FALSE(changed.bytes.empty());
  EXPECT_TRUE(changed.bytes == expected.bytes);
}

}  // namespace
