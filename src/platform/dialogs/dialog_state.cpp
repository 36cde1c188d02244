#include "platform/dialogs/dialog_state.h"

#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/ui/window_focus.h"
#include "platform/ui/window_tree.h"

namespace device::dialogs::detail {
namespace {

struct StateTable {
  std::mutex mutex;
  std::unordered_map<HWND, std::shared_ptr<DialogState>> states;
};

StateTable& table() {
  static StateTable instance;
  return instance;
}

}  // namespace

std::shared_ptr<DialogState> dialogState(HWND dialog) {
  StateTable& t = table();
  std::lock_guard lock(t.mutex);
  auto it = t.states.find(dialog);
  return it == t.states.end() ? nullptr : it->second;
}

void rememberDialogState(HWND dialog, std::shared_ptr<DialogState> state) {
  StateTable& t = table();
  std::lock_guard lock(t.mutex);
  t.states[dialog] = std::move(state);
}

void forgetDialogState(HWND dialog) {
  StateTable& t = table();
  std::lock_guard lock(t.mutex);
  t.states.erase(dialog);
}

void noteFocusOfDialogs() {
  HWND focus = focusWindow();
  if (focus == nullptr) return;
  HWND top = topLevelOf(focus);
  if (top == focus) return;
  auto state = dialogState(top);
  if (state != nullptr && state->thread == std::this_thread::get_id()) state->savedFocus = focus;
}

}  // namespace device::dialogs::detail
