// The device window outliving its X display. Xlib ends the process when a
// display it talks to goes away; for the window's display it instead tells
// the window's owner and keeps the window's thread where the loss found it,
// for good: SDL cannot let go of a display that is gone (closing its windows
// waits for the display's answer without end), so the thread never goes back
// into SDL, and no device window opens again in this process. The thread
// keeps Xlib's lock on that display, so the process must end without the
// libraries' own ends (some take that lock): std::_Exit.
#pragma once

struct SDL_Window;

namespace device {

struct DisplayWindowShared;

// From now on the loss of `window`'s X display (nothing on other window
// systems) sets `shared.lost`, runs `shared.lostHandler` and parks the
// window's thread.
void surviveDisplayLoss(SDL_Window* window, DisplayWindowShared& shared);

}  // namespace device
