// Edit controls: editing keys, paste of the clipboard, EN_CHANGE for the
// user's changes only, limits, read-only and multi-line edits.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "control_test_support.h"
#include "platform/core/memory.h"
#include "platform/gfx/font/font.h"
#include "platform/ui/clipboard.h"

namespace controls_test {
namespace {

class EditControlTest : public ControlTest {
 public:
  static constexpr RECT kRect{10, 10, 200, 34};
  HWND MakeEdit(const char16_t* text, UINT style = WS_BORDER | ES_AUTOHSCROLL, RECT rect = kRect) {
    HWND edit = Create(u"EDIT", u"", WS_TABSTOP | style, rect, 1000);
    SendText(edit, WM_SETTEXT, 0, text);
    return edit;
  }
  static std::pair<std::uint32_t, std::uint32_t> Selection(HWND edit) {
    std::uint32_t start = 99, end = 99;
    const LRESULT packed = Send(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(packed, static_cast<LRESULT>(start | (end << 16)));
    return {start, end};
  }
  static void SetClipboard(const std::u16string& text) {
    ASSERT_TRUE(device::clipboard::open(nullptr));
    device::clipboard::empty();
    const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
    void* block = device::memory::localAlloc(0, bytes);
    std::memcpy(block, text.c_str(), bytes);
    device::clipboard::setData(device::clipboard::CF_UNICODETEXT, block);
    device::clipboard::close();
  }
};

TEST_F(EditControlTest, EditingKeys) {
  const auto key = [](UINT k) { return [k](EditControlTest& t) { t.Key(static_cast<std::uint8_t>(k)); }; };
  const auto type = [](const char* s) { return [s](EditControlTest& t) { t.Type(s); }; };
  using Step = std::function<void(EditControlTest&)>;
  const struct {
    const char16_t* initial;
    std::vector<Step> steps;
    std::u16string text;
    std::uint32_t caret;
    int changes;
  } cases[] = {
      {u"", {type("abc")}, u"abc", 3, 3},
      {u"", {type("abc"), key(VK_LEFT), key(VK_LEFT), type("x")}, u"axbc", 2, 4},
      {u"abc", {key(VK_END), key(VK_BACK)}, u"ab", 2, 1},
      {u"abc", {key(VK_BACK)}, u"abc", 0, 0},
      {u"abc", {key(VK_DELETE), key(VK_DELETE)}, u"c", 0, 2},
      {u"abc", {key(VK_END), key(VK_DELETE)}, u"abc", 3, 0},
      {u"abc", {key(VK_END), key(VK_HOME), type("z")}, u"zabc", 1, 1},
      {u"abc", {key(VK_LEFT), key(VK_RIGHT), key(VK_RIGHT), key(VK_RIGHT), key(VK_RIGHT)}, u"abc", 3, 0},
      {u"a\U0001F600b", {key(VK_END), key(VK_LEFT), key(VK_BACK)}, u"ab", 1, 1},
      {u"a\U0001F600b", {key(VK_RIGHT), key(VK_DELETE)}, u"ab", 1, 1},
  };
  for (const auto& c : cases) {
    HWND edit = MakeEdit(c.initial);
    device::setFocus(edit);
    m_notes.clear();
    for (const Step& step : c.steps) step(*this);
    const std::string name(c.text.begin(), c.text.end());
    EXPECT_EQ(device::windowText(edit), c.text) << name;
    EXPECT_EQ(Selection(edit), std::make_pair(c.caret, c.caret)) << name;
    EXPECT_EQ(Codes(), std::vector<int>(static_cast<std::size_t>(c.changes), EN_CHANGE)) << name;
    device::destroyWindow(edit);
  }
}

TEST_F(EditControlTest, SelectionIsReplacedByTypingAndRemovedByDeleting) {
  HWND edit = MakeEdit(u"hello world");
  device::setFocus(edit);
  Send(edit, EM_SETSEL, 0, -1);
  EXPECT_EQ(Selection(edit), std::make_pair(0u, 11u));
  Type("x");
  EXPECT_EQ(device::windowText(edit), u"x");
  SendText(edit, WM_SETTEXT, 0, u"hello world");
  Send(edit, EM_SETSEL, 6, 11);
  Key(static_cast<std::uint8_t>(VK_BACK));
  EXPECT_EQ(device::windowText(edit), u"hello ");
  Send(edit, EM_SETSEL, 1, 3);
  Key(static_cast<std::uint8_t>(VK_RIGHT));
  EXPECT_EQ(Selection(edit), std::make_pair(3u, 3u));
  Send(edit, EM_SETSEL, static_cast<WPARAM>(-1), 0);
  EXPECT_EQ(Selection(edit), std::make_pair(3u, 3u));
}

TEST_F(EditControlTest, PasteTakesTheClipboardsFirstLine) {
  SetClipboard(u"192.168.0.1:5012\r\nsecond line");
  HWND edit = MakeEdit(u"[]");
  device::setFocus(edit);
  Key(static_cast<std::uint8_t>(VK_RIGHT));
  m_notes.clear();
  CtrlV();
  EXPECT_EQ(device::windowText(edit), u"[192.168.0.1:5012]");
  EXPECT_EQ(Selection(edit), std::make_pair(17u, 17u));
  Send(edit, WM_PASTE);
  EXPECT_EQ(device::windowText(edit), u"[192.168.0.1:5012192.168.0.1:5012]");
  // WM_PASTE is the paste command however it is given, so it notifies as Ctrl+V does.
  EXPECT_EQ(Codes(), (std::vector<int>{EN_CHANGE, EN_CHANGE}));
}

TEST_F(EditControlTest, ProgramChangesNotifyNothingButFocusChangesDo) {
  HWND edit = MakeEdit(u"abc");
  SendText(edit, WM_SETTEXT, 0, u"other");
  Send(edit, EM_SETSEL, 1, 2);
  Send(edit, EM_LIMITTEXT, 10);
  Pump();
  EXPECT_TRUE(m_notes.empty());
  device::setFocus(edit);
  device::setFocus(nullptr);
  EXPECT_EQ(Codes(), (std::vector<int>{EN_SETFOCUS, EN_KILLFOCUS}));
}

TEST_F(EditControlTest, LimitsAndReadOnly) {
  HWND limited = MakeEdit(u"");
  Send(limited, EM_LIMITTEXT, 3);
  device::setFocus(limited);
  Type("abcde");
  EXPECT_EQ(device::windowText(limited), u"abc");

  HWND narrow = MakeEdit(u"", WS_BORDER, {10, 50, 50, 74});
  device::setFocus(narrow);
  Type("mmmmmmmmmmmm");
  const std::u16string kept = device::windowText(narrow);
  EXPECT_GT(kept.size(), 0u);
  EXPECT_LT(kept.size(), 12u);  // without ES_AUTOHSCROLL the text must fit

  SetClipboard(u"pasted");
  HWND fixed = MakeEdit(u"fixed", WS_BORDER | ES_AUTOHSCROLL | ES_READONLY, {10, 90, 200, 114});
  device::setFocus(fixed);
  m_notes.clear();
  Type("x");
  Key(static_cast<std::uint8_t>(VK_BACK));
  Key(static_cast<std::uint8_t>(VK_DELETE));
  CtrlV();
  EXPECT_EQ(device::windowText(fixed), u"fixed");
  EXPECT_TRUE(m_notes.empty());
  Send(fixed, EM_SETREADONLY, 0);
  Type("x");
  EXPECT_EQ(device::windowText(fixed), u"xfixed");
}

TEST_F(EditControlTest, TapPlacesTheCaret) {
  HWND edit = MakeEdit(u"abcdef");
  Tap(190, 20);
  EXPECT_EQ(device::focusWindow(), edit);
  EXPECT_EQ(Selection(edit), std::make_pair(6u, 6u));
  Tap(12, 20);
  EXPECT_EQ(Selection(edit), std::make_pair(0u, 0u));
  Press(12, 20);
  MoveTo(190, 20);
  Release(190, 20);
  EXPECT_EQ(Selection(edit), std::make_pair(0u, 6u));
}

// Columns of the rectangle with a dark run as tall as a line: the caret.
std::vector<int> CaretColumns(const RECT& r) {
  const int line = device::gdi::Font::system().height();
  std::vector<int> columns;
  for (int x = r.left; x < r.right; ++x) {
    int run = 0, longest = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      run = ControlTest::IsDark(device::screen().pixel(x, y)) ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    if (longest >= line) columns.push_back(x);
  }
  return columns;
}

TEST_F(EditControlTest, CaretIsASteadyBarThatScrollingKeepsInView) {
  const RECT rect{10, 10, 100, 34};
  HWND edit = MakeEdit(u"", WS_BORDER | ES_AUTOHSCROLL, rect);
  device::updateScreen();
  EXPECT_TRUE(CaretColumns(rect).empty());
  device::setFocus(edit);
  device::updateScreen();
  EXPECT_EQ(CaretColumns(rect), std::vector<int>{13});  // border and margin
  Type("mmmmmmmmmmmmmmmmmmmm");
  device::updateScreen();
  const std::vector<int> atEnd = CaretColumns(rect);
  ASSERT_EQ(atEnd.size(), 1u);
  EXPECT_GE(atEnd[0], rect.right - 4 - 12);
  EXPECT_LT(atEnd[0], rect.right - 3);
  Key(static_cast<std::uint8_t>(VK_HOME));
  device::updateScreen();
  EXPECT_EQ(CaretColumns(rect), std::vector<int>{13});
  // Nothing changes while the device idles: the caret does not blink.
  const std::uint64_t generation = device::screen().generation();
  const auto before = Pixels(rect);
  device::invalidateWindow(edit);
  device::updateScreen();
  EXPECT_EQ(Pixels(rect), before);
  EXPECT_EQ(device::screen().generation(), generation);
}

TEST_F(EditControlTest, MultiLineReadOnlyShowsEachLine) {
  HWND edit = MakeEdit(u"", WS_BORDER | ES_AUTOHSCROLL | ES_MULTILINE | ES_READONLY, {10, 10, 200, 64});
  SendText(edit, WM_SETTEXT, 0, u"127.0.0.1\r\n192.168.0.5\r\n");
  device::setFocus(edit);
  Type("9");
  CtrlV();
  EXPECT_EQ(device::windowText(edit), u"127.0.0.1\r\n192.168.0.5\r\n");
  device::updateScreen();
  const int line = device::gdi::Font::system().height();
  EXPECT_GT(DarkPixels({12, 12, 198, 12 + line}), 0);
  EXPECT_GT(DarkPixels({12, 12 + line, 198, 12 + 2 * line}), 0);
  EXPECT_EQ(DarkPixels({12, 12 + 2 * line, 198, 62}), 0);
  EXPECT_TRUE(CaretColumns({10, 10, 200, 64}).empty());
}

}  // namespace
}  // namespace controls_test
