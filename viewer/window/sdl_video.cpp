#include "viewer/window/sdl_video.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "viewer/window/window_error.h"

namespace lumivue::viewer {

namespace {

bool namedInHint(std::string_view driver) {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  std::string_view names = asked != nullptr ? asked : "";
  while (!names.empty()) {
    const std::size_t comma = std::min(names.find(','), names.size());
    if (names.substr(0, comma) == driver) return true;
    names.remove_prefix(std::min(comma + 1, names.size()));
  }
  return false;
}

}  // namespace

SdlVideo::SdlVideo() {
  // Ctrl+C ends the viewer as any command-line program; and the window is
  // drawn from memory without GL, which this small picture does not need.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    const std::string why = SDL_GetError();
    SDL_Quit();
    throw WindowError("no display to open the window on: " + why);
  }
  const char* current = SDL_GetCurrentVideoDriver();
  const std::string_view driver = current != nullptr ? current : "";
  if ((driver == "offscreen" || driver == "dummy") && !namedInHint(driver)) {
    SDL_Quit();
    throw WindowError("no display to open the window on: no X11 or Wayland display answered");
  }
  wakeEventType_ = SDL_RegisterEvents(1);
  if (wakeEventType_ == static_cast<std::uint32_t>(-1)) {
    SDL_Quit();
    throw WindowError("SDL has no event type left for the viewer");
  }
}

SdlVideo::~SdlVideo() { SDL_Quit(); }

}  // namespace lumivue::viewer
