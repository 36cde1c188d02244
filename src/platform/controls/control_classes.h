// The window classes of the standard controls: "STATIC", "BUTTON", "EDIT",
// "LISTBOX" and "COMBOBOX".
#pragma once

namespace device::controls {

// Registers the five classes; calling it again changes nothing.
void registerControlClasses();

}  // namespace device::controls
