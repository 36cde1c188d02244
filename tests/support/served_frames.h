// What the tests of a real display served in the device's place share: a
// scene to paint on the display and on the device's framebuffer alike, and
// frame requests of every form answered from a capture source. Colours a
// 16-bit display holds exactly; some forms reduce them to palettes, so nearby
// colours also meet. Header only: the binaries that use it link the frame
// pipeline.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "frame/frame_pipeline.h"
#include "frame/frame_request.h"
#include "platform/core/memory.h"
#include "platform/gfx/capture_source.h"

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

}  // namespace served_frames
