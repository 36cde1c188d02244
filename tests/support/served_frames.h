// What the tests of a real display served in the device's place share: a
// scene to paint on the display and on the device's framebuffer alike, frame
// requests of every form answered from a capture source, and the checks that
// the display's frames are the framebuffer's for the same pixels. Colours a
// 16-bit display holds exactly; some forms reduce them to palettes, so nearby
// colours also meet. Header only: the binaries that use it link the frame
// pipeline.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "frame/frame_pipeline.h"
#include "frame/frame_request.h"
#include "net/screen_info.h"
#include "platform/core/memory.h"
#include "platform/gfx/capture_source.h"
#include "platform/gfx/screen.h"

namespace served_frames {

using Bytes = std::vector<std::uint8_t>;

inline constexpr int kWidth = 96;
inline constexpr int kHeight = 64;

struct Fill {
  int x, y, width, height;
  device::Rgb color;
};

inline const std::vector<Fill> kScene = {
    {0, 0, kWidth, kHeight, {0x21, 0x41, 0xC6}}, {0, 0, 33, 17, {0xFF, 0xFF, 0xFF}},
    {30, 10, 40, 30, {0x84, 0x82, 0x84}},        {61, 47, 35, 17, {0xFF, 0x00, 0x00}},
    {5, 40, 9, 24, {0x00, 0xFF, 0x00}},          {47, 0, 1, 64, {0x08, 0x04, 0x08}},
    {70, 5, 20, 20, {0xCE, 0x9A, 0x31}},
};
// Drawn after the scene, for the differences.
inline constexpr Fill kLater = {12, 20, 30, 7, {0x00, 0x00, 0xFF}};

// The scene as kWidth x kHeight colours, top row first.
inline std::vector<device::Rgb> SceneImage() {
  std::vector<device::Rgb> image(kWidth * kHeight);
  for (const Fill& f : kScene) {
    for (int y = f.y; y < f.y + f.height; ++y) {
      for (int x = f.x; x < f.x + f.width; ++x) image[static_cast<std::size_t>(y * kWidth + x)] = f.color;
    }
  }
  return image;
}

struct Reply {
  int result = -1;
  Bytes bytes;
};

inline Reply Request(device::CaptureSource& screen, const FrameRequest& request) {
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

inline void EmptyStore() {
  device::memory::heapFree(g_pPrevFrame);
  g_pPrevFrame = nullptr;
  g_cbPrevFrame = 0;
}

// Every form a request can ask for: bit count and output bits.
inline constexpr int kForms[][2] = {{1, 0},  {1, -1},  {4, 0},  {4, -1}, {8, 0},   {8, -1},   {16, 0},
                                    {24, 1}, {24, -2}, {24, 4}, {24, 8}, {24, 24}, {24, -24}, {32, 0}};

// Each form, plain and compressed, in kForms' order.
inline std::vector<Reply> EveryForm(device::CaptureSource& screen) {
  std::vector<Reply> replies;
  for (const auto& form : kForms) {
    for (const int compress : {0, 1}) replies.push_back(Request(screen, {form[0], form[1], compress, 0, 0}));
  }
  return replies;
}

// The device's framebuffer at `bitsPerPixel`, holding the scene.
inline void PaintSceneOnTheFrameBuffer(int bitsPerPixel) {
  device::initScreen({kWidth, kHeight, bitsPerPixel});
  const std::vector<device::Rgb> image = SceneImage();
  device::screen().writePixels(0, 0, kWidth, kHeight, image.data());
}

// `served` shows the scene: each form's frame is the framebuffer's.
inline void ExpectEveryFormAsTheFrameBuffers(device::CaptureSource& served) {
  const std::vector<Reply> replies = EveryForm(served);
  PaintSceneOnTheFrameBuffer(served.bitsPerPixel());
  const std::vector<Reply> expected = EveryForm(device::screen());
  std::size_t i = 0;
  for (const auto& form : kForms) {
    for (const int compress : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << form[0] << "/" << form[1] << (compress != 0 ? " compressed" : ""));
      EXPECT_EQ(replies[i].result, 0);
      EXPECT_FALSE(replies[i].bytes.empty());
      EXPECT_TRUE(replies[i].bytes == expected[i].bytes);
      ++i;
    }
  }
}

// The "A" reply is `served`'s size and depth, while the device's windows are
// laid out on its own screen.
inline void ExpectTheGeometryOf(device::CaptureSource& served) {
  int length = 0;
  std::uint8_t* reply = nullptr;
  ASSERT_EQ(GetScreenInfo(served, 0, nullptr, &length, &reply), 0);
  ASSERT_EQ(length, 12);
  std::int32_t fields[3];
  std::memcpy(fields, reply, sizeof fields);
  device::memory::localFree(reply);
  EXPECT_EQ(fields[0], kWidth);
  EXPECT_EQ(fields[1], kHeight);
  EXPECT_EQ(fields[2], served.bitsPerPixel());
  EXPECT_EQ(device::systemMetric(device::SM_CXSCREEN), device::screen().width())
      << "the device's own windows are laid out on its own screen";
}

// `served` shows the scene. An unchanged display is the empty difference and
// costs no read (`reads` counts them); once `drawLater` has drawn kLater and
// the display shows it, the difference is the framebuffer's for the same
// drawing.
inline void ExpectDifferencesToFollow(device::CaptureSource& served, const std::function<std::uint64_t()>& reads,
                                      const std::function<bool()>& drawLater) {
  constexpr FrameRequest kReference{16, 0, 1, 0, 1};
  constexpr FrameRequest kDifference{16, 0, 1, 1, 0};
  ASSERT_FALSE(Request(served, kReference).bytes.empty());
  const std::uint64_t before = reads();
  const Reply unchanged = Request(served, kDifference);
  EXPECT_EQ(unchanged.result, 0);
  EXPECT_TRUE(unchanged.bytes.empty());
  EXPECT_EQ(reads(), before) << "an unchanged display is not read";

  ASSERT_TRUE(drawLater());
  const Reply changed = Request(served, kDifference);
  EXPECT_EQ(changed.result, 0);

  PaintSceneOnTheFrameBuffer(served.bitsPerPixel());
  ASSERT_FALSE(Request(device::screen(), kReference).bytes.empty());
  device::screen().fillRect(kLater.x, kLater.y, kLater.width, kLater.height, kLater.color.red, kLater.color.green,
                            kLater.color.blue);
  const Reply expected = Request(device::screen(), kDifference);
  EXPECT_FALSE(changed.bytes.empty());
  EXPECT_TRUE(changed.bytes == expected.bytes);
}

}  // namespace served_frames
