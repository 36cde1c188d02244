#include "platform/dialogs/modal_dialog.h"

#include <atomic>
#include <optional>
#include <vector>

#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_manager.h"
#include "platform/dialogs/dialog_state.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_tree.h"

namespace device::dialogs {
namespace {

std::atomic<HWND> g_mainWindow{nullptr};

// A disabled window is waiting for a modal dialog it owns: the topmost
// visible one it owns, and so on down the chain.
HWND lastActivePopup(HWND window) {
  const std::vector<HWND> windows = topLevelWindows();
  for (std::size_t depth = 0; window != nullptr && !isWindowEnabled(window) && depth < windows.size(); ++depth) {
    HWND popup = nullptr;
    for (HWND top : windows) {
      if (ownerOf(top) == window && isWindowVisible(top)) popup = top;
    }
    if (popup == nullptr) break;
    window = popup;
  }
  return window;
}

}  // namespace

void setApplicationMainWindow(HWND hwnd) { g_mainWindow = hwnd; }

HWND applicationMainWindow() {
  HWND main = g_mainWindow;
  return isWindow(main) ? main : nullptr;
}

INT_PTR dialogBox(const DialogTemplate& dialog, HWND owner, const DialogProcedure& procedure, LPARAM initParam) {
  return detail::runModal(dialog, owner != nullptr ? owner : lastActivePopup(applicationMainWindow()), procedure,
                          initParam);
}

namespace detail {

INT_PTR runModal(const DialogTemplate& dialog, HWND owner, const DialogProcedure& procedure, LPARAM initParam) {
  owner = owner != nullptr ? topLevelOf(owner) : nullptr;
  HWND hwnd = createHiddenDialog(dialog, owner, procedure, initParam);
  if (hwnd == nullptr) return -1;
  const std::shared_ptr<DialogState> state = dialogState(hwnd);
  const bool disableOwner = owner != nullptr && isWindowEnabled(owner);
  if (disableOwner) enableWindow(owner, false);
  const HWND previouslyActive = activeWindow();
  if (!state->ended) {
    showWindow(hwnd, SW_SHOW);
    setActiveWindow(hwnd);
  }

  std::optional<WPARAM> quit;
  Message message;
  while (!state->ended && isWindow(hwnd)) {
    if (!getMessage(message)) {
      quit = message.wParam;
      break;
    }
    if (!isDialogMessage(hwnd, message)) dispatchMessage(message);
  }

  // The owner is enabled before the dialog goes, so that it can take the
  // activation back.
  if (disableOwner) enableWindow(owner, true);
  const HWND back = owner != nullptr ? owner : previouslyActive;
  if (activeWindow() == hwnd && back != nullptr && isWindow(back)) setActiveWindow(back);
  destroyWindow(hwnd);
  if (quit) postQuitMessage(static_cast<int>(*quit));
  return state->ended ? state->result.load() : 0;
}

}  // namespace detail
}  // namespace device::dialogs
