#include "platform/core/dpi.h"

#include <algorithm>

#include "platform/core/device_config.h"

namespace device {
namespace {

// The 96 dpi handheld screen the dialogs are designed for, upright.
constexpr std::int64_t kBaseWidth = 240;
constexpr std::int64_t kBaseHeight = 320;

}  // namespace

int defaultDpi(int width, int height) {
  auto inProportion = [](std::int64_t length, std::int64_t base) {
    return (std::max(length, base) * kBaseDpi + base / 2) / base;
  };
  const std::int64_t dpi = std::min(inProportion(width, kBaseWidth), inProportion(height, kBaseHeight));
  return static_cast<int>(std::min<std::int64_t>(dpi, kMaxDpi));
}

int deviceDpi() { return config().dpi; }

int atDeviceDpi(int pixels) { return scaleToDpi(pixels, deviceDpi()); }

}  // namespace device
