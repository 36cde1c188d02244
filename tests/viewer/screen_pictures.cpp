#include "viewer/screen_pictures.h"

#include <cstring>
#include <vector>

#include "frame/frame_pipeline.h"
#include "platform/core/memory.h"
#include "platform/gfx/screen.h"
#include "viewer/protocol/frame_decoder.h"

namespace lumivue::client::testing {

namespace {

std::vector<std::uint8_t> askDevice(const FrameRequest& request) {
  const std::int32_t fields[5] = {request.nBitCount, request.nOutputBits, request.bCompress, request.bDelta,
                                  request.bNewReference};
  std::uint8_t bytes[20];
  std::memcpy(bytes, fields, sizeof bytes);
  int length = 0;
  std::uint8_t* reply = nullptr;
  GetScreenFrame(device::screen(), 20, bytes, &length, &reply);
  std::vector<std::uint8_t> payload(reply, reply + (reply != nullptr ? length : 0));
  device::memory::localFree(reply);
  return payload;
}

}  // namespace

void resetDeviceScreen() {
  device::initScreen({240, 320, 16});
  device::screen().fillRect(0, 0, 240, 320, 255, 255, 255);
  device::screen().fillRect(0, 0, 10, 10, 255, 0, 0);
  device::screen().fillRect(230, 310, 10, 10, 0, 0, 255);
  device::memory::heapFree(g_pPrevFrame);
  g_pPrevFrame = nullptr;
  g_cbPrevFrame = 0;
}

void leaveStaleReference(const FrameRequest& depth) {
  device::screen().fillRect(50, 50, 100, 100, 0, 255, 0);
  FrameRequest store = depth;
  store.bNewReference = 1;
  askDevice(store);
  device::screen().fillRect(50, 50, 100, 100, 255, 255, 255);
}

RgbaImage screenPicture(const FrameRequest& depth) {
  FrameRequest plain = depth;
  plain.bCompress = 0;
  plain.bDelta = 0;
  plain.bNewReference = 0;
  return decodeFrame(askDevice(plain));
}

}  // namespace lumivue::client::testing
