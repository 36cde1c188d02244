// The device's desktop wallpaper, painted onto the screen at start.
#pragma once

namespace device {

// Paints the built-in wallpaper: gradients, colour bars, a hue sweep, a grey
// ramp, flat window areas with rows of small glyph-like shapes, and a task
// bar with a fine checker pattern. The same screen size always gives the same
// pixels.
void paintDesktop();

}  // namespace device
