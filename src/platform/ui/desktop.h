// The device's desktop, painted onto the screen at start: what shows where no
// window is, and all of the screen while the program's dialog is hidden.
#pragma once

namespace device {

// A calm picture: a soft vertical gradient with the product's name across the
// middle. The same screen size always gives the same pixels.
void paintDesktop();

}  // namespace device
