// Dialog units: templates measure in quarters of the font's average
// character width and eighths of its line height, so a dialog keeps its
// proportions with the font it is shown in.
//
// The base units are those of the system font at 96 dpi, scaled by the
// device's DPI in the conversion itself: a font's whole-pixel line height does
// not grow exactly in step with its size (27 pixels at 192 dpi, not 28), and
// a dialog must fill a 192 dpi screen as it fills a 96 dpi one.
#pragma once

#include "platform/core/dpi.h"
#include "platform/ui/window_types.h"

namespace device::dialogs {

struct DialogBaseUnits {
  int x = 0;  // pixels per 4 horizontal dialog units at 96 dpi
  int y = 0;  // pixels per 8 vertical dialog units at 96 dpi
  int dpi = kBaseDpi;
};

// From the system font, the only one the device has: its average character
// width and its line height at 96 dpi, and the device's DPI.
DialogBaseUnits systemBaseUnits();

constexpr int dialogUnitsToPixelsX(int units, DialogBaseUnits base) {
  return units * base.x * base.dpi / (4 * kBaseDpi);
}
constexpr int dialogUnitsToPixelsY(int units, DialogBaseUnits base) {
  return units * base.y * base.dpi / (8 * kBaseDpi);
}
// How many whole horizontal dialog units fit in `pixels`.
constexpr int pixelsToDialogUnitsX(int pixels, DialogBaseUnits base) {
  return base.x > 0 && base.dpi > 0 ? pixels * 4 * kBaseDpi / (base.x * base.dpi) : 0;
}

// Each edge on its own, so that controls that meet in dialog units meet in pixels.
constexpr RECT dialogUnitsToPixels(const RECT& units, DialogBaseUnits base) {
  return {dialogUnitsToPixelsX(units.left, base), dialogUnitsToPixelsY(units.top, base),
          dialogUnitsToPixelsX(units.right, base), dialogUnitsToPixelsY(units.bottom, base)};
}

}  // namespace device::dialogs
