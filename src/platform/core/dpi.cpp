#include "platform/core/dpi.h"

#include <algorithm>

#include "platform/core/device_config.h"

namespace device {
namespace {

constexpr int kBaseSide = 240;  // the narrower side of a 96 dpi handheld screen

}  // namespace

int defaultDpi(int width, int height) {
  const std::int64_t side = std::max(std::min(width, height), kBaseSide);
  const std::int64_t dpi = (side * kBaseDpi + kBaseSide / 2) / kBaseSide;
  return static_cast<int>(std::min<std::int64_t>(dpi, kMaxDpi));
}

int deviceDpi() { return config().dpi; }

int atDeviceDpi(int pixels) { return scaleToDpi(pixels, deviceDpi()); }

}  // namespace device
