#include "platform/dialogs/tab_order.h"

#include <algorithm>
#include <vector>

#include "platform/ui/window_messages.h"
#include "platform/ui/window_tree.h"

namespace device::dialogs {

HWND controlOf(HWND dialog, HWND hwnd) {
  if (dialog == nullptr) return nullptr;
  for (HWND w = hwnd; w != nullptr; w = parentOf(w)) {
    if (parentOf(w) == dialog) return w;
  }
  return nullptr;
}

bool isTabStop(HWND control) {
  const UINT style = windowStyle(control);
  return (style & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE);
}

HWND firstTabStop(HWND dialog) { return nextTabStop(dialog, nullptr, false); }

HWND nextTabStop(HWND dialog, HWND from, bool backward) {
  const std::vector<HWND> controls = childrenOf(dialog);
  const auto count = static_cast<long long>(controls.size());
  const auto found = std::find(controls.begin(), controls.end(), controlOf(dialog, from));
  // Starting one before the first (or after the last) when `from` is elsewhere.
  const long long start = found != controls.end() ? found - controls.begin() : (backward ? count : -1);
  const long long step = backward ? -1 : 1;
  for (long long k = 1; k <= count; ++k) {
    const long long i = ((start + step * k) % count + count) % count;
    const HWND candidate = controls[static_cast<std::size_t>(i)];
    if (isTabStop(candidate)) return candidate;
  }
  return nullptr;
}

}  // namespace device::dialogs
