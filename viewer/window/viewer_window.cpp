#include "viewer/window/viewer_window.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "viewer/window/device_window.h"
#include "viewer/window/window_error.h"

namespace lumivue::viewer {

namespace {

// Window pixels a notch of the wheel scrolls.
constexpr int kWheelStep = 48;

Extent usableDesktop() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {};
  return {usable.w, usable.h};
}

// Beside the device's window when the device shows one on this X desktop;
// elsewhere the window manager chooses.
std::optional<Offset> besideDeviceWindow(Extent size) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::string_view(driver) != "x11") return std::nullopt;
  const auto device = findDeviceWindow();
  SDL_Rect usable{};
  if (!device || SDL_GetDisplayUsableBounds(0, &usable) != 0) return std::nullopt;
  return besideDevice(*device, size, {usable.x, usable.y, usable.w, usable.h});
}

[[noreturn]] void drawingFailed() { throw WindowError(std::string("cannot draw in the window: ") + SDL_GetError()); }

struct FreeSurface {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

}  // namespace

ViewerWindow::ViewerWindow(int width, int height, int scale, const std::string& title)
    : scale_(std::clamp(scale, 1, kMaxScale)), screenWidth_(width), screenHeight_(height) {
  const Extent opening = openingSize(screen(), scale_, usableDesktop());
  const auto place = besideDeviceWindow(opening);
  window_.reset(SDL_CreateWindow(title.c_str(), place ? place->x : SDL_WINDOWPOS_UNDEFINED,
                                 place ? place->y : SDL_WINDOWPOS_UNDEFINED, opening.width, opening.height,
                                 SDL_WINDOW_RESIZABLE));
  if (!window_) throw WindowError(std::string("cannot open the window: ") + SDL_GetError());
  // Shown, the window may know its frame, which needs room too.
  fitWindow();
  redraw();
}

Extent ViewerWindow::room() const {
  Extent room = usableDesktop();
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  if (SDL_GetWindowBordersSize(window_.get(), &top, &left, &bottom, &right) == 0) {
    room.width -= left + right;
    room.height -= top + bottom;
  }
  return room;
}

Extent ViewerWindow::size() const {
  Extent size;
  SDL_GetWindowSize(window_.get(), &size.width, &size.height);
  return size;
}

int ViewerWindow::width() const { return size().width; }

ViewArea ViewerWindow::area() const {
  return actualSize_ ? actualArea(size(), screen(), scroll_) : fitArea(size(), screen());
}

void ViewerWindow::fitWindow() {
  if ((SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0) return;
  const Extent wanted = openingSize(screen(), scale_, room());
  if (size() != wanted) SDL_SetWindowSize(window_.get(), wanted.width, wanted.height);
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

bool ViewerWindow::control(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Keycode key = event.key.keysym.sym;
      if (key != SDLK_F11 && key != SDLK_F12) return false;
      if (event.type == SDL_KEYUP || event.key.repeat != 0) return true;
      if (key == SDLK_F11) {
        const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
        SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      } else {
        actualSize_ = !actualSize_;
      }
      redraw();
      return true;
    }
    case SDL_MOUSEWHEEL: {
      const int flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
      int across = event.wheel.x * flip;
      int down = -event.wheel.y * flip;
      // Shift turns the common vertical wheel sideways.
      if ((SDL_GetModState() & KMOD_SHIFT) != 0) std::swap(across, down);
      if (actualSize_) scrollBy(across * kWheelStep, down * kWheelStep);
      return true;
    }
    default: return false;
  }
}

void ViewerWindow::scrollBy(int x, int y) {
  const Offset scrolled = clampScroll({scroll_.x + x, scroll_.y + y}, size(), screen());
  if (scrolled == scroll_) return;
  scroll_ = scrolled;
  redraw();
}

void ViewerWindow::redraw() {
  // The surface is SDL's to replace after a resize; it is fetched anew each time.
  SDL_Surface* target = SDL_GetWindowSurface(window_.get());
  if (target == nullptr) drawingFailed();
  SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  if (!picture_.pixels.empty()) paint(target, 0, picture_.height);
  SDL_UpdateWindowSurface(window_.get());
}

void ViewerWindow::draw(int top, int bottom) {
  SDL_Surface* target = SDL_GetWindowSurface(window_.get());
  if (target == nullptr) drawingFailed();
  const SDL_Rect drawn = paint(target, top, bottom);
  SDL_Rect visible{};
  const SDL_Rect window{0, 0, target->w, target->h};
  // Only what was drawn goes to the display.
  if (SDL_IntersectRect(&drawn, &window, &visible) == SDL_TRUE)
    SDL_UpdateWindowSurfaceRects(window_.get(), &visible, 1);
}

SDL_Rect ViewerWindow::paint(SDL_Surface* target, int top, int bottom) const {
  const Surface source(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture_.pixels.data()),
                                                          picture_.width, picture_.height, 32, picture_.width * 4,
                                                          SDL_PIXELFORMAT_RGBA32));
  if (!source) drawingFailed();
  SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_NONE);
  const ViewArea view = area();
  const int factor = view.width / picture_.width;
  const bool whole = factor >= 1 && view.width == picture_.width * factor && view.height == picture_.height * factor;
  SDL_Rect drawn{};
  if (whole) {
    // A whole number of window pixels a device pixel, or 1:1 and scrolled:
    // each pixel stays sharp, and the rows alone are drawn.
    SDL_Rect rows{0, top, picture_.width, bottom - top};
    drawn = {view.x, view.y + top * factor, picture_.width * factor, (bottom - top) * factor};
    if (SDL_BlitScaled(source.get(), &rows, target, &drawn) != 0) drawingFailed();
  } else {
    // Scaled by a fraction: the whole picture, smoothly, as filtering mixes
    // each row with its neighbours.
    drawn = {view.x, view.y, view.width, view.height};
    const Surface converted(SDL_ConvertSurface(source.get(), target->format, 0));
    if (!converted) drawingFailed();
    const int stretched = target->format->BytesPerPixel == 4
                              ? SDL_SoftStretchLinear(converted.get(), nullptr, target, &drawn)
                              : SDL_BlitScaled(converted.get(), nullptr, target, &drawn);
    if (stretched != 0) drawingFailed();
  }
  return drawn;
}

void ViewerWindow::setTitle(const std::string& title) { SDL_SetWindowTitle(window_.get(), title.c_str()); }

PointerMapping ViewerWindow::pointerMapping() const {
  const ViewArea view = area();
  return {view.width, view.height, screenWidth_, screenHeight_, view.x, view.y};
}

}  // namespace lumivue::viewer
