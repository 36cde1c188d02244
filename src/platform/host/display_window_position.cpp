#include "platform/host/display_window_position.h"

#include <SDL.h>

#include <string_view>
#include <vector>

#include "platform/host/display_window_scale.h"
#include "platform/host/x_desktop_windows.h"

namespace device {

std::optional<DesktopPoint> deviceWindowPosition(int width, int height) {
  // Only X lets one program see where another's windows are.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::string_view(driver) != "x11") return std::nullopt;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return std::nullopt;
  const std::vector<DesktopRect> viewers = findXDesktopWindows(kViewerWindowClass);
  return placeWindow({usable.x, usable.y, usable.w, usable.h}, width + kWindowFrameWidth, height + kWindowFrameHeight,
                     viewers);
}

}  // namespace device
