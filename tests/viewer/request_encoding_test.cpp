#include "viewer/protocol/request_encoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace lumivue::client {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(RequestEncoding, ScreenInfoIsTheCommandByteAlone) { EXPECT_EQ(encodeScreenInfoRequest(), Bytes{0x41}); }

TEST(RequestEncoding, CompressedSixteenBitDeltaRequest) {
  FrameRequest request;
  request.nBitCount = 16;
  request.nOutputBits = 0;
  request.bCompress = 1;
  request.bDelta = 1;
  request.bNewReference = 0;
  const Bytes expected{
      0x42,                    // "B"
      0x14, 0x00, 0x00, 0x00,  // request length 20
      0x10, 0x00, 0x00, 0x00,  // nBitCount 16
      0x00, 0x00, 0x00, 0x00,  // nOutputBits 0
      0x01, 0x00, 0x00, 0x00,  // bCompress
      0x01, 0x00, 0x00, 0x00,  // bDelta
      0x00, 0x00, 0x00, 0x00,  // bNewReference clear
  };
  EXPECT_EQ(encodeFrameRequest(request), expected);
}

TEST(RequestEncoding, NegativeOutputBitsAndNewReferenceTravelAsLittleEndianInt32) {
  FrameRequest request;
  request.nBitCount = 24;
  request.nOutputBits = -24;
  request.bCompress = 0;
  request.bDelta = 0x01020304;  // any nonzero flag value goes out unchanged
  request.bNewReference = 1;
  const Bytes expected{
      0x42,                    // "B"
      0x14, 0x00, 0x00, 0x00,  // request length 20
      0x18, 0x00, 0x00, 0x00,  // nBitCount 24
      0xE8, 0xFF, 0xFF, 0xFF,  // nOutputBits -24, two's complement
      0x00, 0x00, 0x00, 0x00,  // bCompress clear
      0x04, 0x03, 0x02, 0x01,  // bDelta, least significant byte first
      0x01, 0x00, 0x00, 0x00,  // bNewReference
  };
  EXPECT_EQ(encodeFrameRequest(request), expected);
}

TEST(RequestEncoding, InputEventFieldsInOrder) {
  InputEvent event;
  event.uMsg = INPUT_WND_DRAG;
  event.wParam = 0x12345678;
  event.x = 0x0102;
  event.y = 0x0304;
  event.ptDown = {-2, 0x7FFFFFFF};
  const Bytes expected{
      0x43,                    // "C"
      0x69, 0x04, 0x00, 0x00,  // uMsg 0x469
      0x78, 0x56, 0x34, 0x12,  // wParam
      0x02, 0x01,              // x, 16 bits
      0x04, 0x03,              // y, 16 bits
      0xFE, 0xFF, 0xFF, 0xFF,  // ptDown.x -2
      0xFF, 0xFF, 0xFF, 0x7F,  // ptDown.y
  };
  EXPECT_EQ(encodeInputEvent(event), expected);
}

// The event codes are the device's wire values; a wrong one silently does
// nothing on the device, so each is checked as it travels.
TEST(RequestEncoding, EventCodesOnTheWire) {
  struct Case {
    std::uint32_t code;
    std::uint8_t low;
    std::uint8_t high;
  };
  const Case cases[] = {
      {WM_KEYDOWN, 0x00, 0x01},       {WM_KEYUP, 0x01, 0x01},         {WM_SYSKEYDOWN, 0x04, 0x01},
      {WM_SYSKEYUP, 0x05, 0x01},      {WM_MOUSEMOVE, 0x00, 0x02},     {WM_LBUTTONDOWN, 0x01, 0x02},
      {WM_LBUTTONUP, 0x02, 0x02},     {WM_LBUTTONDBLCLK, 0x03, 0x02}, {WM_IME_CHAR, 0x86, 0x02},
      {INPUT_TAP, 0x0A, 0x04},        {INPUT_PRESS_DRAG, 0x0B, 0x04}, {INPUT_WND_MOVE, 0x64, 0x04},
      {INPUT_WND_DOWN, 0x65, 0x04},   {INPUT_WND_UP, 0x66, 0x04},     {INPUT_WND_CLICK, 0x67, 0x04},
      {INPUT_WND_DBLCLK, 0x68, 0x04}, {INPUT_WND_DRAG, 0x69, 0x04},
  };
  for (const Case& c : cases) {
    InputEvent event;
    event.uMsg = c.code;
    const Bytes bytes = encodeInputEvent(event);
    ASSERT_EQ(bytes.size(), 21u);
    EXPECT_EQ(Bytes(bytes.begin() + 1, bytes.begin() + 5), (Bytes{c.low, c.high, 0x00, 0x00})) << std::hex << c.code;
  }
}

}  // namespace
}  // namespace lumivue::client
