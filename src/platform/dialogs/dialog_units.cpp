#include "platform/dialogs/dialog_units.h"

#include "platform/gfx/font/font.h"

namespace device::dialogs {

DialogBaseUnits systemBaseUnits() {
  const gdi::Font& font = gdi::Font::system(kBaseDpi);
  return {font.averageCharWidth(), font.height(), deviceDpi()};
}

}  // namespace device::dialogs
