// The desktop window that shows the device's screen, each device pixel as a
// square of `scale` window pixels. It is drawn from memory into the window's
// own surface; a handheld's screen is small enough that this needs no GPU.
#pragma once

#include <SDL_video.h>

#include <memory>
#include <string>

#include "viewer/protocol/rgba_image.h"
#include "viewer/session/picture_change.h"
#include "viewer/window/input_translator.h"

namespace lumivue::viewer {

class ViewerWindow {
 public:
  // Opens a window for a screen of width x height device pixels. SDL's video
  // must be running. Throws WindowError.
  ViewerWindow(int width, int height, int scale, const std::string& title);

  // Shows a change of the picture, drawing and presenting only its rows; the
  // window follows a change of the screen's size.
  void show(const PictureChange& change);
  // Draws the last picture again, as after the window was uncovered.
  void redraw();
  void setTitle(const std::string& title);

  // How window positions relate to device pixels right now.
  PointerMapping pointerMapping() const;

  SDL_Window* handle() const { return window_.get(); }

  // Largest scale and window side the viewer allows; SDL refuses larger windows.
  static constexpr int kMaxScale = 8;
  static constexpr int kMaxWindowSide = 16384;

 private:
  struct Destroy {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  };
  void fitWindow();
  // Draws picture rows [top, bottom) and presents them.
  void draw(int top, int bottom);

  std::unique_ptr<SDL_Window, Destroy> window_;
  int scale_;
  int screenWidth_;
  int screenHeight_;
  client::RgbaImage picture_;
};

}  // namespace lumivue::viewer
