#include "platform/host/display_window_geometry.h"

#include <algorithm>

namespace device {
namespace {

// One axis: the window coordinate to a device pixel, then to 0..65535.
std::int32_t absoluteAxis(int windowCoordinate, int viewStart, int viewLength, int screenLength) {
  if (viewLength <= 0 || screenLength <= 1) return 0;
  const std::int64_t offset = std::int64_t{windowCoordinate} - viewStart;
  const std::int64_t pixel = std::clamp<std::int64_t>(offset * screenLength / viewLength, 0, screenLength - 1);
  return static_cast<std::int32_t>(pixel * 65535 / (screenLength - 1));
}

}  // namespace

ViewRect fitScreen(int windowWidth, int windowHeight, int screenWidth, int screenHeight) {
  if (windowWidth <= 0 || windowHeight <= 0 || screenWidth <= 0 || screenHeight <= 0) return {};
  // Compare the shapes by cross-multiplying, which stays exact.
  const bool widthLimits = std::int64_t{windowWidth} * screenHeight <= std::int64_t{windowHeight} * screenWidth;
  const int width =
      widthLimits ? windowWidth : static_cast<int>(std::int64_t{windowHeight} * screenWidth / screenHeight);
  const int height =
      widthLimits ? static_cast<int>(std::int64_t{windowWidth} * screenHeight / screenWidth) : windowHeight;
  return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

AbsolutePoint absolutePosition(int windowX, int windowY, const ViewRect& view, int screenWidth, int screenHeight) {
  return {absoluteAxis(windowX, view.x, view.width, screenWidth),
          absoluteAxis(windowY, view.y, view.height, screenHeight)};
}

}  // namespace device
