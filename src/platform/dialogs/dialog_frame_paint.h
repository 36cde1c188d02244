// Painting a dialog's frame: what dialog_frame.h lays out.
#pragma once

#include <string_view>

#include "platform/dialogs/dialog_frame.h"

namespace device::gdi {
class Canvas;
}

namespace device::dialogs {

// White background, bars and border, for a client area `width` x `height`.
void paintDialogFrame(gdi::Canvas& canvas, FrameKind kind, int width, int height, std::u16string_view caption);

}  // namespace device::dialogs
