// Dialog units: templates measure in quarters of the font's average
// character width and eighths of its line height, so a dialog keeps its
// proportions with the font it is shown in.
#pragma once

#include "platform/ui/window_types.h"

namespace device::dialogs {

struct DialogBaseUnits {
  int x = 0;  // pixels per 4 horizontal dialog units
  int y = 0;  // pixels per 8 vertical dialog units
};

// From the system font, the only one the device has: its average character
// width and its line height.
DialogBaseUnits systemBaseUnits();

constexpr int dialogUnitsToPixelsX(int units, DialogBaseUnits base) { return units * base.x / 4; }
constexpr int dialogUnitsToPixelsY(int units, DialogBaseUnits base) { return units * base.y / 8; }

// Each edge on its own, so that controls that meet in dialog units meet in pixels.
constexpr RECT dialogUnitsToPixels(const RECT& units, DialogBaseUnits base) {
  return {dialogUnitsToPixelsX(units.left, base), dialogUnitsToPixelsY(units.top, base),
          dialogUnitsToPixelsX(units.right, base), dialogUnitsToPixelsY(units.bottom, base)};
}

}  // namespace device::dialogs
