// The desktop window that shows the device's screen. It opens at `scale`
// window pixels a device pixel, or smaller to fit the desktop, and the user
// may resize it: the picture is scaled to fit, keeping its aspect, or shown
// at one window pixel a device pixel and scrolled with the wheel. F11 makes it
// full screen, F12 switches between the two views. It is drawn from memory
// into the window's own surface, which needs no GPU.
#pragma once

#include <SDL_events.h>
#include <SDL_video.h>

#include <memory>
#include <string>

#include "viewer/protocol/rgba_image.h"
#include "viewer/session/picture_change.h"
#include "viewer/window/view_geometry.h"

namespace lumivue::viewer {

class ViewerWindow {
 public:
  // Opens a window for a screen of width x height device pixels. SDL's video
  // must be running. Throws WindowError.
  ViewerWindow(int width, int height, int scale, const std::string& title);

  // Shows a change of the picture; the window takes a new screen size's
  // opening size.
  void show(const PictureChange& change);
  // Draws the last picture again, as after the window was uncovered or resized.
  void redraw();
  void setTitle(const std::string& title);

  // Takes the keys and the wheel that work the view (F11, F12, the wheel);
  // true when `event` was one of them, which then is the window's alone.
  bool control(const SDL_Event& event);

  // How window positions relate to device pixels right now.
  PointerMapping pointerMapping() const;
  int width() const;

  SDL_Window* handle() const { return window_.get(); }

  // Largest scale the viewer allows.
  static constexpr int kMaxScale = 8;

 private:
  struct Destroy {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  };
  Extent size() const;
  // The usable desktop less the window's frame, where the window manager has told it.
  Extent room() const;
  Extent screen() const { return {screenWidth_, screenHeight_}; }
  ViewArea area() const;
  void fitWindow();
  void scrollBy(int x, int y);
  // Draws picture rows [top, bottom) and presents them.
  void draw(int top, int bottom);
  // Draws picture rows [top, bottom) into `target`, or the whole picture
  // where scaling mixes rows; returns the window area drawn.
  SDL_Rect paint(SDL_Surface* target, int top, int bottom) const;

  std::unique_ptr<SDL_Window, Destroy> window_;
  int scale_;
  int screenWidth_;
  int screenHeight_;
  bool actualSize_ = false;
  Offset scroll_;
  client::RgbaImage picture_;
};

}  // namespace lumivue::viewer
