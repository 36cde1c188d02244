#include "platform/controls/edit_control.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/controls/control_colors.h"
#include "platform/controls/control_messages.h"
#include "platform/controls/control_paint.h"
#include "platform/controls/edit_text.h"
#include "platform/controls/message_text.h"
#include "platform/controls/notify_parent.h"
#include "platform/core/dpi.h"
#include "platform/gfx/font/font.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_tree.h"

namespace device::controls {
namespace {

constexpr int kMargin = 2;  // at 96 dpi
// No character's ink reaches further right, past where the next character
// starts, than this many line heights (in DejaVu Sans 8 pixels).
constexpr int kInkReach = 4;

bool hasStyle(HWND hwnd, UINT style) { return (windowStyle(hwnd) & style) != 0; }
const gdi::Font& font() { return gdi::Font::system(); }
int caretWidth() { return atDeviceDpi(1); }
int heightOf(const RECT& r) { return r.bottom - r.top; }

}  // namespace

std::u16string EditControl::text(HWND hwnd) const { return windowText(owner(hwnd)); }

const std::u16string& EditControl::line(HWND hwnd) {
  // The text is fetched only when someone else has replaced it.
  const std::uint64_t version = windowTextVersion(owner(hwnd));
  if (version != m_lineVersion) {
    m_line.follow(text(hwnd));
    m_lineVersion = version;
  }
  return m_line.text();
}

EditControl::Range EditControl::selection(std::size_t length) {
  m_anchor = std::min(m_anchor, length);
  m_caret = std::min(m_caret, length);
  return {std::min(m_anchor, m_caret), std::max(m_anchor, m_caret)};
}

void EditControl::placeCaret(HWND hwnd, std::size_t anchor, std::size_t caret) {
  m_anchor = anchor;
  m_caret = caret;
  invalidateWindow(hwnd);
}

LRESULT EditControl::handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN: onKey(hwnd, static_cast<UINT>(wParam)); return 0;
    case WM_CHAR: onChar(hwnd, static_cast<char16_t>(wParam)); return 0;
    case WM_PASTE: paste(hwnd); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: onPress(hwnd, lParam); return 0;
    case WM_MOUSEMOVE:
      if (m_dragging) {
        line(hwnd);
        const int x = GET_X_LPARAM(lParam) - textArea(hwnd).left + m_scroll;
        placeCaret(hwnd, m_anchor, m_line.stopNearest(x));
      }
      return 0;
    case WM_LBUTTONUP:
      if (m_dragging) {
        m_dragging = false;
        releaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED: m_dragging = false; return 0;
    case WM_SETFOCUS:
      invalidateWindow(hwnd);
      notifyParent(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      invalidateWindow(hwnd);
      notifyParent(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_ENABLE: invalidateWindow(hwnd); return 0;
    case EM_GETSEL: return getSelection(hwnd, wParam, lParam);
    case EM_SETSEL: setSelection(hwnd, wParam, lParam); return 0;
    case EM_LIMITTEXT: m_limit = wParam == 0 ? kDefaultLimit : static_cast<std::size_t>(wParam); return 0;
    case EM_SETREADONLY: {
      const UINT style = windowStyle(hwnd);
      setWindowStyle(hwnd, wParam != 0 ? style | ES_READONLY : style & ~ES_READONLY);
      return 1;
    }
    case WM_SETTEXT: setText(hwnd, lParam); return 1;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: return defWindowProc(owner(hwnd), message, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_PAINT: paint(hwnd); return 0;
    default: return defWindowProc(hwnd, message, wParam, lParam);
  }
}

void EditControl::onKey(HWND hwnd, UINT key) {
  if (hasStyle(hwnd, ES_MULTILINE)) {
    if (key == VK_UP || key == VK_DOWN) scrollLines(hwnd, key == VK_UP ? -1 : 1);
    return;
  }
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END: moveCaret(hwnd, key); break;
    case VK_DELETE: removeNextTo(hwnd, false); break;
    default: break;  // the keys that type come back as characters
  }
}

void EditControl::moveCaret(HWND hwnd, UINT key) {
  const std::u16string& t = line(hwnd);
  const Range sel = selection(t.size());
  switch (key) {
    case VK_LEFT: {
      // A selection collapses to its edge; otherwise the caret steps.
      const std::size_t to = sel.start != sel.end ? sel.start : previousStop(t, m_caret);
      placeCaret(hwnd, to, to);
      break;
    }
    case VK_RIGHT: {
      const std::size_t to = sel.start != sel.end ? sel.end : nextStop(t, m_caret);
      placeCaret(hwnd, to, to);
      break;
    }
    case VK_HOME: placeCaret(hwnd, 0, 0); break;
    case VK_END: placeCaret(hwnd, t.size(), t.size()); break;
    default: break;
  }
}

void EditControl::onChar(HWND hwnd, char16_t character) {
  if (hasStyle(hwnd, ES_MULTILINE)) return;
  if (character == u'\b') {
    removeNextTo(hwnd, true);
  } else if (character == kPasteCharacter) {
    paste(hwnd);
  } else if (character >= 0x20 && character != 0x7F) {
    replaceSelection(hwnd, std::u16string_view(&character, 1));
  }
}

void EditControl::onPress(HWND hwnd, LPARAM lParam) {
  setFocus(hwnd);
  if (hasStyle(hwnd, ES_MULTILINE)) return;
  selection(line(hwnd).size());
  const int x = GET_X_LPARAM(lParam) - textArea(hwnd).left + m_scroll;
  const std::size_t at = m_line.stopNearest(x);
  placeCaret(hwnd, at, at);
  m_dragging = true;
  setCapture(hwnd);
}

void EditControl::scrollLines(HWND hwnd, int by) {
  const int lines = static_cast<int>(splitLines(text(hwnd)).size());
  const int visible = std::max(1, heightOf(textArea(hwnd)) / font().height());
  const int first = std::clamp(m_firstLine + by, 0, std::max(0, lines - visible));
  if (std::exchange(m_firstLine, first) != first) invalidateWindow(hwnd);
}

void EditControl::paste(HWND hwnd) {
  if (hasStyle(hwnd, ES_MULTILINE | ES_READONLY) || !clipboard::open(hwnd)) return;
  std::u16string pasted;
  if (const auto* data = static_cast<const char16_t*>(clipboard::data(clipboard::CF_UNICODETEXT))) pasted = data;
  clipboard::close();
  replaceSelection(hwnd, firstLine(pasted));
}

void EditControl::replaceSelection(HWND hwnd, std::u16string_view insert) {
  if (hasStyle(hwnd, ES_READONLY)) return;
  const std::size_t length = line(hwnd).size();
  const Range sel = selection(length);
  const std::size_t kept = length - (sel.end - sel.start);
  const std::size_t room = m_limit > kept ? m_limit - kept : 0;
  insert = insert.substr(0, std::min(insert.size(), room));
  if (insert.empty() && sel.start == sel.end) return;
  // Without automatic scrolling the text must fit, caret included.
  const RECT area = textArea(hwnd);
  if (!hasStyle(hwnd, ES_AUTOHSCROLL) && m_line.widthWith(sel.start, sel.end, insert) >= area.right - area.left) return;
  replace(hwnd, sel.start, sel.end, insert);
}

void EditControl::removeNextTo(HWND hwnd, bool before) {
  if (hasStyle(hwnd, ES_READONLY)) return;
  const std::u16string& t = line(hwnd);
  const Range sel = selection(t.size());
  if (sel.start != sel.end) {
    replaceSelection(hwnd, {});
    return;
  }
  const std::size_t from = before ? previousStop(t, m_caret) : m_caret;
  const std::size_t to = before ? m_caret : nextStop(t, m_caret);
  if (from == to) return;
  replace(hwnd, from, to, {});
}

void EditControl::replace(HWND hwnd, std::size_t start, std::size_t end, std::u16string_view insert) {
  m_line.replace(start, end, insert);
  m_lineVersion = replaceWindowText(owner(hwnd), start, end, insert);
  const std::size_t caret = start + insert.size();
  placeCaret(hwnd, caret, caret);
  notifyParent(hwnd, EN_CHANGE);
}

LRESULT EditControl::getSelection(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  const Range sel = selection(windowTextLength(owner(hwnd)));
  if (auto* start = reinterpret_cast<std::uint32_t*>(wParam)) *start = static_cast<std::uint32_t>(sel.start);
  if (auto* end = reinterpret_cast<std::uint32_t*>(lParam)) *end = static_cast<std::uint32_t>(sel.end);
  const auto low = std::min<std::size_t>(sel.start, 0xFFFF), high = std::min<std::size_t>(sel.end, 0xFFFF);
  return static_cast<LRESULT>(low | (high << 16));
}

// Start -1 drops the selection, keeping the caret; end -1 means the text's end.
void EditControl::setSelection(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  const std::size_t length = windowTextLength(owner(hwnd));
  selection(length);
  const auto start = static_cast<std::intptr_t>(wParam);
  if (start == -1) {
    placeCaret(hwnd, m_caret, m_caret);
    return;
  }
  auto clamp = [length](std::intptr_t at) { return at < 0 ? length : std::min(static_cast<std::size_t>(at), length); };
  placeCaret(hwnd, clamp(start), clamp(lParam));
}

void EditControl::setText(HWND hwnd, LPARAM lParam) {
  setWindowText(owner(hwnd), textOf(lParam));
  m_scroll = 0;
  m_firstLine = 0;
  placeCaret(hwnd, 0, 0);
}

RECT EditControl::textArea(HWND hwnd) const {
  const int border = hasStyle(hwnd, WS_BORDER) ? borderWidth() : 0;
  const RECT client = clientRect(hwnd);
  const int vertical = border + (hasStyle(hwnd, ES_MULTILINE) ? atDeviceDpi(1) : 0);
  const int margin = atDeviceDpi(kMargin);
  return {client.left + border + margin, client.top + vertical, client.right - border - margin,
          client.bottom - vertical};
}

// Scrolls just far enough that the caret's column is in view, and no
// further than the text needs.
int EditControl::scrollFor(HWND hwnd) {
  if (!hasStyle(hwnd, ES_AUTOHSCROLL)) {
    m_scroll = 0;
    return 0;
  }
  const RECT area = textArea(hwnd);
  const int width = std::max(1, area.right - area.left);
  const int caretX = m_line.offsetOf(m_caret);
  const int caret = caretWidth();
  if (caretX < m_scroll) m_scroll = caretX;
  if (caretX - m_scroll > width - caret) m_scroll = caretX - width + caret;
  m_scroll = std::clamp(m_scroll, 0, std::max(0, m_line.width() + caret - width));
  return m_scroll;
}

void EditControl::paint(HWND hwnd) {
  paintWindow(hwnd, [this, hwnd](gdi::Canvas& canvas) {
    const RECT client = clientRect(hwnd);
    canvas.fillRect(client, colors::kWindow);
    if (hasStyle(hwnd, WS_BORDER)) canvas.frameRect(client, colors::kFrame, borderWidth());
    const RECT area = textArea(hwnd);
    ClipScope clip(canvas, area);
    const gdi::COLORREF ink = isWindowEnabled(hwnd) ? colors::kText : colors::kGrayText;
    constexpr unsigned kFormat = gdi::DT_SINGLELINE | gdi::DT_NOPREFIX | gdi::DT_NOCLIP;
    const int lineHeight = font().height();

    if (hasStyle(hwnd, ES_MULTILINE)) {
      const std::u16string t = text(hwnd);
      const auto lines = splitLines(t);
      int y = area.top;
      for (std::size_t i = static_cast<std::size_t>(m_firstLine); i < lines.size() && y < area.bottom;
           ++i, y += lineHeight) {
        canvas.drawText(lines[i], {area.left, y, area.right, y + lineHeight}, kFormat, ink, font());
      }
      return;
    }

    const std::u16string_view t = line(hwnd);
    const Range sel = selection(t.size());
    const int x0 = area.left - scrollFor(hwnd);
    const int y0 = area.top + (heightOf(area) - lineHeight) / 2;
    auto xAt = [this, x0](std::size_t at) { return x0 + m_line.offsetOf(at); };
    // Only what shows is drawn, however long the text.
    const int left = area.left - x0 - kInkReach * lineHeight, right = area.right - x0;
    auto drawPiece = [&](std::size_t start, std::size_t end, gdi::COLORREF color) {
      const EditMeasure::Piece piece = m_line.piece(start, end, left, right);
      canvas.drawText(t.substr(piece.begin, piece.end - piece.begin),
                      {x0 + piece.x, y0, x0 + piece.endX, y0 + lineHeight}, kFormat, color, font());
    };
    drawPiece(0, t.size(), ink);
    if (focusWindow() != hwnd) return;
    if (sel.start != sel.end) {
      const RECT band{xAt(sel.start), y0, xAt(sel.end), y0 + lineHeight};
      ClipScope inBand(canvas, band);
      canvas.fillRect(band, colors::kHighlight);
      drawPiece(sel.start, sel.end, colors::kHighlightText);
    }
    const int caretX = xAt(m_caret);
    canvas.fillRect({caretX, y0, caretX + caretWidth(), y0 + lineHeight}, colors::kText);
  });
}

}  // namespace device::controls
