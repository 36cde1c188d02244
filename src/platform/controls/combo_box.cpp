#include "platform/controls/combo_box.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/controls/control_colors.h"
#include "platform/controls/control_messages.h"
#include "platform/controls/control_paint.h"
#include "platform/controls/edit_control.h"
#include "platform/controls/item_rows.h"
#include "platform/controls/message_text.h"
#include "platform/controls/notify_parent.h"
#include "platform/core/dpi.h"
#include "platform/gfx/font/font.h"
#include "platform/gfx/screen.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_tree.h"

namespace device::controls {
namespace {

constexpr int kButtonWidth = 15;  // at 96 dpi, as is the field's room around the text
constexpr int kFieldId = 1001;

int fieldHeight() { return gdi::Font::system().height() + atDeviceDpi(6); }
int indexOf(WPARAM wParam) { return static_cast<int>(static_cast<std::intptr_t>(wParam)); }

// The window's rectangle in its parent's client coordinates.
RECT rectInParent(HWND hwnd) {
  RECT r = windowRect(hwnd);
  if (HWND parent = parentOf(hwnd)) {
    const RECT p = windowRect(parent);
    r = offset(r, -p.left, -p.top);
  }
  return r;
}

}  // namespace

LRESULT ComboBox::handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: return onCreate(hwnd);
    case WM_DESTROY: closeList(false); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      setFocus(m_field);
      if (contains(buttonRect(), {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) drop(true);
      return 0;
    case WM_SETFOCUS: setFocus(m_field); return 0;
    case WM_COMMAND:
      if (reinterpret_cast<HWND>(lParam) == m_field) onFieldCommand(static_cast<int>((wParam >> 16) & 0xFFFF));
      return 0;
    case WM_ENABLE:
      if (wParam == 0) closeList(false);
      enableWindow(m_field, wParam != 0);
      invalidateWindow(hwnd);
      return 0;
    case WM_SETTEXT: return sendMessage(m_field, WM_SETTEXT, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT: paint(); return 0;
    default:
      if (message >= CB_GETEDITSEL && message <= CB_GETDROPPEDSTATE) return onComboMessage(message, wParam, lParam);
      return defWindowProc(hwnd, message, wParam, lParam);
  }
}

// The combo box takes the height of its field; the height it was given is
// the room for its dropped list, which then covers no sibling while closed.
LRESULT ComboBox::onCreate(HWND hwnd) {
  m_hwnd = hwnd;
  const RECT given = rectInParent(hwnd);
  const int height = std::min(fieldHeight(), given.bottom - given.top);
  m_dropHeight = given.bottom - given.top - height;
  moveWindow(hwnd, {given.left, given.top, given.right, given.top + height});

  auto edit = std::make_shared<EditControl>(hwnd);
  CreateWindowParams field;
  field.style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | (windowStyle(hwnd) & WS_DISABLED);
  const int border = borderWidth();
  field.rect = {border, border, std::max(border, given.right - given.left - border - atDeviceDpi(kButtonWidth)),
                height - border};
  field.parent = hwnd;
  field.id = kFieldId;
  field.procedure = [weak = weak_from_this(), edit](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (auto combo = weak.lock()) return combo->onFieldMessage(*edit, h, m, w, l);
    return edit->handle(h, m, w, l);
  };
  m_field = createWindow(field);
  return m_field != nullptr ? 0 : -1;
}

LRESULT ComboBox::onComboMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const int index = indexOf(wParam);
  switch (message) {
    case CB_ADDSTRING: {
      const int at = m_items.add(textOf(lParam), (windowStyle(m_hwnd) & CBS_SORT) != 0);
      itemsChanged();
      return at;
    }
    case CB_DELETESTRING:
      if (!m_items.erase(index)) return CB_ERR;
      itemsChanged();
      return m_items.count();
    case CB_RESETCONTENT:
      closeList(false);
      m_items.clear();
      showInField({});
      return 0;
    case CB_GETCOUNT: return m_items.count();
    case CB_GETCURSEL: return m_items.selected();
    case CB_SETCURSEL:
      // -1 clears the selection and the field and still answers CB_ERR.
      if (index != ItemList::kNone && !m_items.valid(index)) return CB_ERR;
      m_items.select(index);
      showInField(index == ItemList::kNone ? std::u16string() : m_items.text(index));
      if (m_list != nullptr) m_dropped.setHot(m_list, index);
      return index == ItemList::kNone ? CB_ERR : index;
    case CB_GETLBTEXT: return m_items.valid(index) ? copyText(m_items.text(index), lParam) : CB_ERR;
    case CB_GETLBTEXTLEN: return m_items.valid(index) ? static_cast<LRESULT>(m_items.text(index).size()) : CB_ERR;
    case CB_GETITEMDATA: return m_items.valid(index) ? m_items.data(index) : CB_ERR;
    case CB_SETITEMDATA:
      if (!m_items.valid(index)) return CB_ERR;
      m_items.setData(index, lParam);
      return 0;
    case CB_SHOWDROPDOWN:
      if (wParam != 0) {
        drop(false);
      } else {
        closeList(false);
      }
      return 1;
    case CB_GETDROPPEDSTATE: return m_list != nullptr ? 1 : 0;
    case CB_GETEDITSEL: return sendMessage(m_field, EM_GETSEL, wParam, lParam);
    default: return defWindowProc(m_hwnd, message, wParam, lParam);
  }
}

LRESULT ComboBox::onFieldMessage(EditControl& edit, HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN && onFieldKey(static_cast<UINT>(wParam))) return 0;
  // While the list is open, Enter and Escape are the list's, not the dialog's.
  if (message == WM_GETDLGCODE)
    return edit.handle(field, message, wParam, lParam) | (m_list != nullptr ? DLGC_WANTALLKEYS : 0);
  return edit.handle(field, message, wParam, lParam);
}

LRESULT ComboBox::onListMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: m_dropped.paint(list, m_items); return 0;
    case WM_CAPTURECHANGED:
      // Losing the stylus to anyone else closes the list; closing it ourselves comes here too.
      if (list == m_list) closeList(true);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
      if (list != m_list) return 0;
      int chosen = ItemList::kNone;
      switch (m_dropped.onStylus(list, message, lParam, chosen)) {
        case DroppedList::Outcome::Chosen:
          closeList(true);
          choose(chosen);
          break;
        case DroppedList::Outcome::Dismissed: closeList(true); break;
        case DroppedList::Outcome::None: break;
      }
      return 0;
    }
    default: return defWindowProc(list, message, wParam, lParam);
  }
}

// Keys of the field that work the list; returns whether the key was taken.
bool ComboBox::onFieldKey(UINT key) {
  const bool open = m_list != nullptr;
  switch (key) {
    case VK_F4:
      if (open) {
        closeList(true);
      } else {
        drop(true);
      }
      return true;
    case VK_UP:
    case VK_DOWN: {
      if (m_items.count() == 0) return true;
      const int from = open ? m_dropped.hot() : m_items.selected();
      const int step = key == VK_UP ? -1 : 1;
      const int to = from == ItemList::kNone ? 0 : std::clamp(from + step, 0, m_items.count() - 1);
      if (open) m_dropped.setHot(m_list, to);
      choose(to);
      return true;
    }
    case VK_RETURN: {
      if (!open) return false;
      const int hot = m_dropped.hot();
      closeList(true);
      if (hot != ItemList::kNone) choose(hot);
      return true;
    }
    case VK_ESCAPE:
      if (!open) return false;
      closeList(true);
      return true;
    default: return false;
  }
}

void ComboBox::onFieldCommand(int code) {
  if (code == EN_KILLFOCUS) {
    closeList(true);
  } else if (code == EN_CHANGE) {
    // Typed text names no item any more; an open list shows the first item
    // that begins with it.
    m_items.select(ItemList::kNone);
    if (m_list != nullptr) {
      const std::u16string typed = windowText(m_hwnd);
      m_dropped.setHot(m_list, typed.empty() ? ItemList::kNone : m_items.findPrefix(typed));
    }
    notifyParent(m_hwnd, CBN_EDITCHANGE);
  }
}

void ComboBox::drop(bool byUser) {
  if (m_list != nullptr || !isWindowEnabled(m_hwnd)) return;
  // The parent may still fill the list when told it drops.
  if (byUser) notifyParent(m_hwnd, CBN_DROPDOWN);
  CreateWindowParams list;
  list.style = WS_POPUP | WS_VISIBLE | WS_BORDER;
  list.exStyle = WS_EX_NOACTIVATE;
  list.parent = m_hwnd;
  list.procedure = [weak = weak_from_this()](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (auto combo = weak.lock()) return combo->onListMessage(h, m, w, l);
    return defWindowProc(h, m, w, l);
  };
  m_list = createWindow(list);
  if (m_list == nullptr) return;
  placeList();
  m_dropped.setHot(m_list, m_items.selected());
  setCapture(m_list);
  invalidateWindow(m_hwnd);
}

void ComboBox::closeList(bool byUser) {
  HWND list = std::exchange(m_list, nullptr);
  if (list == nullptr) return;
  if (captureWindow() == list) releaseCapture();
  destroyWindow(list);
  invalidateWindow(m_hwnd);
  if (byUser) notifyParent(m_hwnd, CBN_CLOSEUP);
}

// Below the field, or above it when the screen ends too soon; as many rows
// as there are items, up to the room the combo box was created with.
void ComboBox::placeList() {
  const RECT combo = windowRect(m_hwnd);
  const int most = std::max(1, (m_dropHeight - 2 * borderWidth()) / ItemRows::rowHeight());
  const int height = DroppedList::heightFor(std::clamp(m_items.count(), 1, most));
  int top = combo.bottom;
  if (top + height > systemMetric(SM_CYSCREEN) && combo.top - height >= 0) top = combo.top - height;
  moveWindow(m_list, {combo.left, top, combo.right, top + height});
  m_dropped.layout(clientRect(m_list), m_items.count());
}

void ComboBox::itemsChanged() {
  if (m_list == nullptr) return;
  placeList();
  invalidateWindow(m_list);
}

// The user's choice: the parent hears of the new selection while the field
// still shows the old text.
void ComboBox::choose(int index) {
  if (!m_items.valid(index)) return;
  const std::u16string text = m_items.text(index);
  if (m_items.select(index)) notifyParent(m_hwnd, CBN_SELCHANGE);
  if (isWindow(m_hwnd)) showInField(text);
}

// The field shows `text`, all of it selected so that typing replaces it.
void ComboBox::showInField(const std::u16string& text) {
  setWindowText(m_hwnd, text);
  sendMessage(m_field, EM_SETSEL, 0, -1);
}

RECT ComboBox::buttonRect() const {
  const RECT client = clientRect(m_hwnd);
  const int border = borderWidth();
  return {std::max(client.left + border, client.right - border - atDeviceDpi(kButtonWidth)), client.top + border,
          client.right - border, client.bottom - border};
}

void ComboBox::paint() const {
  paintWindow(m_hwnd, [this](gdi::Canvas& canvas) {
    const RECT client = clientRect(m_hwnd);
    canvas.fillRect(client, colors::kWindow);
    canvas.frameRect(client, colors::kFrame, borderWidth());
    const bool open = m_list != nullptr;
    const RECT button = buttonRect();
    drawBevel(canvas, button, open);
    const gdi::COLORREF ink = isWindowEnabled(m_hwnd) ? colors::kText : colors::kGrayText;
    drawArrow(canvas, open ? offset(button, borderWidth(), borderWidth()) : button, ArrowDirection::Down, ink);
  });
}

}  // namespace device::controls
