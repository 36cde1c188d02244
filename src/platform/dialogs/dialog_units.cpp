#include "platform/dialogs/dialog_units.h"

#include "platform/gfx/font/font.h"

namespace device::dialogs {

DialogBaseUnits systemBaseUnits() {
  const gdi::Font& font = gdi::Font::system();
  return {font.averageCharWidth(), font.height()};
}

}  // namespace device::dialogs
