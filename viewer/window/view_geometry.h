// Where the device's picture lies in the window, and which device pixel is
// under a window position. Two ways to view: the whole screen scaled to fit
// the window, keeping its aspect and centred; or one window pixel for each
// device pixel, centred where it is smaller than the window and scrolled
// where it is larger.
#pragma once

namespace lumivue::viewer {

struct Extent {
  int width = 0;
  int height = 0;
  friend bool operator==(const Extent&, const Extent&) = default;
};

struct Offset {
  int x = 0;
  int y = 0;
  friend bool operator==(const Offset&, const Offset&) = default;
};

// The picture's place in the window, in window pixels; scrolled, it reaches
// beyond the window.
struct ViewArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const ViewArea&, const ViewArea&) = default;
};

// The view's place in the window, and the screen's size in device pixels.
struct PointerMapping {
  int viewWidth = 0;
  int viewHeight = 0;
  int screenWidth = 0;
  int screenHeight = 0;
  int viewX = 0;
  int viewY = 0;
};

ViewArea fitArea(Extent window, Extent screen);

// How far the view can scroll each way: zero where the screen fits.
Offset scrollLimit(Extent window, Extent screen);
Offset clampScroll(Offset scroll, Extent window, Extent screen);
// At one window pixel a device pixel, `scroll` device pixels in.
ViewArea actualArea(Extent window, Extent screen, Offset scroll);

// The window a screen opens in: `scale` window pixels a device pixel, shrunk
// to the desktop's usable area keeping the aspect (never below one pixel).
Extent openingSize(Extent screen, int scale, Extent usable);

// The device pixel under a window position; outside the view it lies beyond
// the screen's edges, which the absolute position clamps to.
Offset devicePixelAt(const PointerMapping& mapping, int windowX, int windowY);

}  // namespace lumivue::viewer
