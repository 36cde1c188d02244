#include "viewer/window/view_geometry.h"

#include <gtest/gtest.h>

namespace lumivue::viewer {
namespace {

TEST(ViewGeometry, FitKeepsTheAspectAndCentres) {
  struct Case {
    Extent window;
    Extent screen;
    ViewArea expected;
  };
  const Case cases[] = {
      {{480, 640}, {240, 320}, {0, 0, 480, 640}},         // an exact multiple fills the window
      {{600, 400}, {240, 320}, {150, 0, 300, 400}},       // the height decides: bars left and right
      {{800, 300}, {1920, 1080}, {133, 0, 533, 300}},     // a wide screen in a wider window
      {{1000, 1000}, {1920, 1080}, {0, 219, 1000, 562}},  // the width decides: bars above and below
      {{100, 100}, {240, 320}, {12, 0, 75, 100}},         // smaller than the screen
      {{0, 0}, {240, 320}, {0, 0, 0, 0}},                 // a window of no size shows nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fitArea(c.window, c.screen), c.expected)
        << c.window.width << 'x' << c.window.height << " for " << c.screen.width << 'x' << c.screen.height;
  }
}

// 1:1: centred along a side the window has room for, scrolled along one it
// has not, and never scrolled past the screen's edges.
TEST(ViewGeometry, ActualSizeScrollsWithinTheScreen) {
  struct Case {
    Extent window;
    Offset scroll;
    ViewArea expected;
  };
  const Extent screen{240, 320};
  const Case cases[] = {
      {{600, 400}, {50, 50}, {180, 40, 240, 320}},  {{200, 200}, {0, 0}, {0, 0, 240, 320}},
      {{200, 200}, {10, 60}, {-10, -60, 240, 320}}, {{200, 200}, {100, 500}, {-40, -120, 240, 320}},
      {{200, 200}, {-5, -5}, {0, 0, 240, 320}},     {{300, 200}, {30, 30}, {30, -30, 240, 320}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(actualArea(c.window, screen, c.scroll), c.expected)
        << c.window.width << 'x' << c.window.height << " scrolled " << c.scroll.x << ',' << c.scroll.y;
  }
  EXPECT_EQ(clampScroll({100, 500}, {200, 200}, screen), (Offset{40, 120}));
  EXPECT_EQ(scrollLimit({600, 200}, screen), (Offset{0, 120}));
}

TEST(ViewGeometry, OpeningSizeFitsTheDesktop) {
  struct Case {
    Extent screen;
    int scale;
    Extent usable;
    Extent expected;
  };
  const Case cases[] = {
      {{240, 320}, 2, {1920, 1050}, {480, 640}},      // fits as asked
      {{1920, 1080}, 1, {1920, 1040}, {1848, 1040}},  // a panel takes some height
      {{240, 320}, 8, {1280, 984}, {738, 984}},       // too large a scale
      {{240, 320}, 1, {0, 0}, {240, 320}},            // usable area unknown
  };
  for (const Case& c : cases) {
    EXPECT_EQ(openingSize(c.screen, c.scale, c.usable), c.expected)
        << c.screen.width << 'x' << c.screen.height << " at " << c.scale;
  }
}

// The pointer follows the view: scaled, letterboxed, scrolled or centred.
TEST(ViewGeometry, WindowPositionToDevicePixel) {
  struct Case {
    PointerMapping mapping;
    Offset window;
    Offset expected;
  };
  const Case cases[] = {
      {{480, 640, 240, 320, 0, 0}, {21, 41}, {10, 20}},
      {{300, 400, 240, 320, 150, 0}, {275, 250}, {100, 200}},
      {{300, 400, 240, 320, 150, 0}, {449, 399}, {239, 319}},
      {{300, 400, 240, 320, 150, 0}, {149, 0}, {-1, 0}},  // on the bar left of the picture
      {{240, 320, 240, 320, -40, -120}, {0, 0}, {40, 120}},
      {{240, 320, 240, 320, -40, -120}, {199, 199}, {239, 319}},
      {{240, 320, 240, 320, 180, 40}, {179, 39}, {-1, -1}},
      {{240, 320, 240, 320, 180, 40}, {180, 40}, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(devicePixelAt(c.mapping, c.window.x, c.window.y), c.expected) << c.window.x << ',' << c.window.y;
  }
}

}  // namespace
}  // namespace lumivue::viewer
