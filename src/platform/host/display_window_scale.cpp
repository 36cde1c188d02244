#include "platform/host/display_window_scale.h"

#include <algorithm>

namespace device {
namespace {

// Whole scales of `screenLength` that fit `room`.
int scalesThatFit(int screenLength, int room) {
  if (screenLength <= 0) return kMaxWindowScale;
  return std::max(room, 0) / screenLength;
}

}  // namespace

int chooseWindowScale(int screenWidth, int screenHeight, DesktopArea usable, std::optional<int> requested) {
  if (requested) return std::clamp(*requested, kMinWindowScale, kMaxWindowScale);
  const int fits = std::min(scalesThatFit(screenWidth, usable.width - kWindowFrameWidth),
                            scalesThatFit(screenHeight, usable.height - kWindowFrameHeight));
  return std::clamp(fits, kMinWindowScale, kMaxWindowScale);
}

}  // namespace device
