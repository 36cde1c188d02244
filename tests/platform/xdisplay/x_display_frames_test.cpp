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
#include "support/wait_for.h"
#include "support/xvfb_server.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using device::Rgb;
using test_support::WaitFor;
using test_support::XvfbServer;
using xdisplay_test::XPainter;

constexpr int kWidth = 96;
constexpr int kHeight = 64;

struct Fill {
  int x, y, width, height;
  Rgb color;
};

// Colours a 16-bit display holds exactly; some depths reduce them to
// palettes, so nearby colours also meet.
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

Reply Request(device::CaptureSource& screen, const FrameRequest& request) {
  std::uint8_t bytes[20];
  std::memcpy(bytes, &request, sizeof bytes);
  int length = 0;
  std::uint8_t* reply = nullptr;
  Reply out;
  out.result = GetScreenFrame(screen, 20, bytes, &length, &reply);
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

std::vector<Reply> EveryForm(device::CaptureSource& screen) {
  std::vector<Reply> replies;
  for (const auto& form : kForms) {
    for (const int compress : {0, 1}) replies.push_back(Request(screen, {form[0], form[1], compress, 0, 0}));
  }
  return replies;
}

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
