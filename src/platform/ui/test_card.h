// A test card for the screen: a picture that puts every frame form to work
// (gradients, colour bars, a hue sweep, a grey ramp, flat areas, fine
// detail), shown with --test-card and painted by tests that need a screen
// with something on it.
#pragma once

namespace device {

// Paints gradients, colour bars, a hue sweep, a grey ramp, flat window areas
// with rows of small glyph-like shapes, and a task bar with a fine checker
// pattern. The same screen size always gives the same pixels.
void paintTestCard();

}  // namespace device
