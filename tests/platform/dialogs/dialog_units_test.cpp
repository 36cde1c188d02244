// Dialog units become pixels through the font's base units, and a dialog's
// window goes where its frame kind puts it.
#include "platform/dialogs/dialog_units.h"

#include <gtest/gtest.h>

#include "platform/dialogs/dialog_frame.h"
#include "platform/gfx/font/font.h"
#include "platform/ui/window_messages.h"

namespace {

using device::DialogTemplate;
using device::dialogs::DialogBaseUnits;

TEST(DialogUnitsTest, BaseUnitsAreTheSystemFontsAverageWidthAndLineHeight) {
  const DialogBaseUnits base = device::dialogs::systemBaseUnits();
  EXPECT_EQ(base.x, device::gdi::Font::system().averageCharWidth());
  EXPECT_EQ(base.y, device::gdi::Font::system().height());
  EXPECT_GT(base.x, 0);
  EXPECT_GT(base.y, base.x);
}

TEST(DialogUnitsTest, QuartersOfTheWidthAndEighthsOfTheHeightRoundedDown) {
  const struct {
    int units;
    DialogBaseUnits base;
    int x;
    int y;
  } cases[] = {
      {4, {7, 14}, 7, 7},       {8, {7, 14}, 14, 14}, {7, {7, 14}, 12, 12}, {130, {7, 14}, 227, 227},
      {125, {7, 14}, 218, 218}, {3, {6, 13}, 4, 4},   {0, {7, 14}, 0, 0},   {-4, {7, 14}, -7, -7},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(device::dialogs::dialogUnitsToPixelsX(c.units, c.base), c.x) << c.units;
    EXPECT_EQ(device::dialogs::dialogUnitsToPixelsY(c.units, c.base), c.y) << c.units;
  }
}

// Base units are the 96 dpi font's, scaled in the conversion: at 192 dpi a
// dialog is twice as large, to the pixel where 96 dpi rounds down.
TEST(DialogUnitsTest, UnitsScaleWithTheDpi) {
  const struct {
    int units;
    int dpi;
    int x;
    int y;
    int backX;  // whole horizontal units in x pixels
  } cases[] = {
      {4, 192, 14, 14, 4},      {7, 192, 24, 24, 6},       {130, 192, 455, 455, 130}, {125, 192, 437, 437, 124},
      {130, 96, 227, 227, 129}, {130, 144, 341, 341, 129}, {130, 48, 113, 113, 129},  {-4, 192, -14, -14, -4},
  };
  for (const auto& c : cases) {
    const DialogBaseUnits base{7, 14, c.dpi};
    EXPECT_EQ(device::dialogs::dialogUnitsToPixelsX(c.units, base), c.x) << c.units << " at " << c.dpi;
    EXPECT_EQ(device::dialogs::dialogUnitsToPixelsY(c.units, base), c.y) << c.units << " at " << c.dpi;
    EXPECT_EQ(device::dialogs::pixelsToDialogUnitsX(c.x, base), c.backX) << c.units << " at " << c.dpi;
  }
  EXPECT_EQ(device::dialogs::systemBaseUnits().dpi, device::deviceDpi());
}

TEST(DialogUnitsTest, RectanglesThatMeetInDialogUnitsMeetInPixels) {
  const DialogBaseUnits base{7, 14};
  // The chooser and the "..." button of the main dialog, and a neighbour that touches it.
  const RECT left = device::dialogs::dialogUnitsToPixels({7, 43, 101, 118}, base);
  const RECT right = device::dialogs::dialogUnitsToPixels({101, 43, 123, 54}, base);
  EXPECT_EQ(left.right, right.left);
  EXPECT_EQ(left.left, 12);
  EXPECT_EQ(left.bottom, 206);
}

DialogTemplate frame(UINT style, UINT exStyle) {
  DialogTemplate dialog;
  dialog.x = 8;
  dialog.y = 16;
  dialog.cx = 80;
  dialog.cy = 40;
  dialog.style = style;
  dialog.exStyle = exStyle;
  return dialog;
}

TEST(DialogUnitsTest, WindowRectangleOfEachFrameKind) {
  const DialogBaseUnits base{7, 14};
  using device::dialogs::kCaptionBarHeight;
  const struct {
    const char* name;
    UINT style;
    UINT exStyle;
    RECT expected;
  } cases[] = {
      {"shell", WS_POPUP | WS_CAPTION, WS_EX_CAPTIONOKBTN, {0, 0, 240, 320}},
      {"captioned", WS_POPUP | WS_CAPTION, 0, {14, 28, 14 + 140, 28 + 70 + kCaptionBarHeight}},
      {"plain", WS_POPUP, 0, {14, 28, 14 + 140, 28 + 70}},
      {"centred",
       WS_POPUP | WS_CAPTION | DS_CENTER,
       0,
       {50, (320 - 70 - kCaptionBarHeight) / 2, 190, (320 - 70 - kCaptionBarHeight) / 2 + 70 + kCaptionBarHeight}},
  };
  for (const auto& c : cases) {
    const RECT r = device::dialogs::dialogWindowRect(frame(c.style, c.exStyle), base, 240, 320);
    EXPECT_EQ(r.left, c.expected.left) << c.name;
    EXPECT_EQ(r.top, c.expected.top) << c.name;
    EXPECT_EQ(r.right, c.expected.right) << c.name;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.name;
  }
}

TEST(DialogUnitsTest, ShellBarsLieAtTheTopAndBottomAndOkAtTheRight) {
  using device::dialogs::FrameKind;
  EXPECT_EQ(device::dialogs::frameKindOf(WS_POPUP | WS_CAPTION, WS_EX_CAPTIONOKBTN | WS_EX_APPWINDOW),
            FrameKind::shell);
  EXPECT_EQ(device::dialogs::contentOrigin(FrameKind::shell).y, device::dialogs::kShellBarHeight);
  const RECT ok = device::dialogs::okButtonRect(FrameKind::shell, 240);
  EXPECT_EQ(ok.right, 240 - 4);
  EXPECT_GT(ok.left, 240 / 2);
  EXPECT_GE(ok.top, 0);
  EXPECT_LE(ok.bottom, device::dialogs::kShellBarHeight);
  const RECT menu = device::dialogs::menuBarRect(FrameKind::shell, 240, 320);
  EXPECT_EQ(menu.top, 320 - device::dialogs::kShellBarHeight);
  EXPECT_EQ(menu.bottom, 320);
  const RECT none = device::dialogs::okButtonRect(FrameKind::captioned, 240);
  EXPECT_EQ(none.right - none.left, 0);
}

}  // namespace
