// The device window on an X desktop. It is created here, on SDL's own
// connection, and handed to SDL, because SDL then never waits for the
// display to confirm that the window was shown or hidden: a display gone for
// good would keep it waiting without end, and with it every way of letting
// go of SDL (display_window_loss.h).
#pragma once

#include <optional>

#include "platform/host/window_placement.h"

struct SDL_Window;

namespace device {

// Whether SDL's video runs on an X display.
bool sdlOnX11();

// A window `width` x `height` titled `title`, at `at` or where the window
// manager puts it, resizable and not yet shown; its close button asks to
// close, as on any SDL window. Nothing, with SDL's error set, when it cannot
// be made. Only while sdlOnX11(), on the thread that opened SDL's video.
SDL_Window* createXDeviceWindow(const char* title, std::optional<DesktopPoint> at, int width, int height);

// Puts a window createXDeviceWindow() made on the desktop without giving it
// the keyboard focus: the desktop's user may be typing elsewhere, and a
// Return meant for another window would switch the device off. (SDL's own
// showing gives the focus to the window when no window manager does.)
void showXDeviceWindow(SDL_Window* window);

}  // namespace device
