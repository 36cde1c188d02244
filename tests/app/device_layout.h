// Where the program's controls lie on the 240 x 320 screen, from the same
// templates the device uses: the shell's dialogs fill the screen, so client
// and screen coordinates coincide.
#pragma once

#include <string_view>

#include "platform/ui/window_types.h"

namespace app_test {

RECT ControlRect(unsigned templateId, int controlId);
POINT Centre(const RECT& r);
// The shell's "ok" in the top bar.
POINT CaptionOk();
// The key with that label on the soft input panel of a shell dialog.
POINT SoftKey(std::u16string_view label);

}  // namespace app_test
