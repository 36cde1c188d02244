// The device window outliving its X display. Xlib ends the process when any
// display connection breaks, unless that connection has an exit handler of
// its own; SDL opens connections the program never sees, so every Xlib
// connection opened in this process gets one that returns (this layer wraps
// XOpenDisplay for it). A connection that breaks is then only unusable: the
// window's own is watched, so that the window can let go of SDL and open
// again once its display is back.
#pragma once

#include <atomic>

struct SDL_Window;

namespace device {

// From now on the loss of `window`'s X display (nothing on other window
// systems) sets `lost`, which must outlive the window's SDL video.
void watchDisplayLoss(SDL_Window* window, std::atomic<bool>& lost);

}  // namespace device
