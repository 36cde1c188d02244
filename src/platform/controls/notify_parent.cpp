#include "platform/controls/notify_parent.h"

#include <cstdint>

#include "platform/ui/message_queue.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_tree.h"

namespace device::controls {

void notifyParent(HWND control, int code) {
  HWND parent = parentOf(control);
  if (parent == nullptr) return;
  const auto id = static_cast<std::uint32_t>(controlId(control)) & 0xFFFF;
  const auto high = static_cast<std::uint32_t>(code) & 0xFFFF;
  sendMessage(parent, WM_COMMAND, static_cast<WPARAM>((high << 16) | id), reinterpret_cast<LPARAM>(control));
}

}  // namespace device::controls
