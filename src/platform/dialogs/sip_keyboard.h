// The soft input panel's window class: paints the keys and types them when
// tapped. Internal to the dialogs library.
#pragma once

namespace device::dialogs::detail {

void registerSipKeyboardClass();

}  // namespace device::dialogs::detail
