#include "viewer/window/viewer_window.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "viewer/window/window_error.h"

namespace lumivue::viewer {

namespace {

int windowSide(int screenSide, int scale) {
  return static_cast<int>(std::min<std::int64_t>(std::int64_t{screenSide} * scale, ViewerWindow::kMaxWindowSide));
}

}  // namespace

ViewerWindow::ViewerWindow(int width, int height, int scale, const std::string& title)
    : scale_(std::clamp(scale, 1, kMaxScale)), screenWidth_(width), screenHeight_(height) {
  window_.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                 windowSide(width, scale_), windowSide(height, scale_), 0));
  if (!window_) throw WindowError(std::string("cannot open the window: ") + SDL_GetError());
  redraw();
}

void ViewerWindow::fitWindow() {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_.get(), &width, &height);
  const int wantedWidth = windowSide(screenWidth_, scale_);
  const int wantedHeight = windowSide(screenHeight_, scale_);
  if (width != wantedWidth || height != wantedHeight) SDL_SetWindowSize(window_.get(), wantedWidth, wantedHeight);
}

void ViewerWindow::show(const PictureChange& change) {
  applyChange(change, picture_);
  if (picture_.width != screenWidth_ || picture_.height != screenHeight_) {
    screenWidth_ = picture_.width;
    screenHeight_ = picture_.height;
    fitWindow();
    redraw();
    return;
  }
  draw(change.top, change.top + change.rows.height);
}

void ViewerWindow::redraw() { draw(0, picture_.height); }

void ViewerWindow::draw(int top, int bottom) {
  // The surface is SDL's to replace after a resize; it is fetched anew each time.
  SDL_Surface* target = SDL_GetWindowSurface(window_.get());
  if (target == nullptr) throw WindowError(std::string("cannot draw in the window: ") + SDL_GetError());
  if (picture_.pixels.empty()) {
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window_.get());
    return;
  }
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(picture_.pixels.data(), picture_.width, picture_.height, 32,
                                                           picture_.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (source == nullptr) throw WindowError(std::string("cannot draw in the window: ") + SDL_GetError());
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  SDL_Rect rows{0, top, picture_.width, bottom - top};
  // Rows land where the whole picture scaled to the window would put them.
  const std::int64_t viewHeight = windowSide(picture_.height, scale_);
  const auto windowRow = [&](int row) { return static_cast<int>(row * viewHeight / picture_.height); };
  SDL_Rect area{0, windowRow(top), windowSide(picture_.width, scale_), windowRow(bottom) - windowRow(top)};
  const int blitted = SDL_BlitScaled(source, &rows, target, &area);
  SDL_FreeSurface(source);
  if (blitted != 0) throw WindowError(std::string("cannot draw in the window: ") + SDL_GetError());
  // Only the rows drawn go to the display.
  SDL_UpdateWindowSurfaceRects(window_.get(), &area, 1);
}

void ViewerWindow::setTitle(const std::string& title) { SDL_SetWindowTitle(window_.get(), title.c_str()); }

PointerMapping ViewerWindow::pointerMapping() const {
  return {windowSide(screenWidth_, scale_), windowSide(screenHeight_, scale_), screenWidth_, screenHeight_};
}

}  // namespace lumivue::viewer
