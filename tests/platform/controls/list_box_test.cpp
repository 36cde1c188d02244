// List boxes: sorted insertion, item data, selection that keeps its item,
// stylus and key selection with their notifications, and scrolling.
#include <string>
#include <vector>

#include "control_test_support.h"
#include "platform/gfx/font/font.h"

namespace controls_test {
namespace {

class ListBoxTest : public ControlTest {
 public:
  static constexpr int kLeft = 10, kTop = 10, kRight = 130, kRows = 5;
  static int RowHeight() { return device::gdi::Font::system().height(); }
  // Bordered, with room for kRows whole rows.
  HWND MakeList(UINT style = LBS_SORT | LBS_NOTIFY) {
    return Create(u"LISTBOX", u"", WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | style,
                  {kLeft, kTop, kRight, kTop + 2 + kRows * RowHeight()}, 1006);
  }
  static int RowY(int row) { return kTop + 1 + row * RowHeight() + RowHeight() / 2; }
  static std::vector<int> Add(HWND list, const std::vector<std::u16string>& texts) {
    std::vector<int> indexes;
    for (const auto& t : texts) indexes.push_back(static_cast<int>(SendText(list, LB_ADDSTRING, 0, t.c_str())));
    return indexes;
  }
  static std::u16string Text(HWND list, int index) {
    std::u16string text(static_cast<std::size_t>(Send(list, LB_GETTEXTLEN, static_cast<WPARAM>(index))), u'\0');
    Send(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    return text;
  }
  static std::vector<std::u16string> Texts(HWND list) {
    std::vector<std::u16string> texts;
    for (int i = 0; i < Send(list, LB_GETCOUNT); ++i) texts.push_back(Text(list, i));
    return texts;
  }
  static std::vector<std::u16string> Numbered(int count) {
    std::vector<std::u16string> texts;
    for (int i = 0; i < count; ++i) texts.push_back(u"item " + std::u16string(1, static_cast<char16_t>(u'a' + i)));
    return texts;
  }
};

TEST_F(ListBoxTest, AddStringReturnsTheIndexWhereTheTextWasSortedIn) {
  const struct {
    UINT style;
    std::vector<std::u16string> added;
    std::vector<int> indexes;
    std::vector<std::u16string> order;
  } cases[] = {
      {LBS_SORT, {u"beta", u"Alpha", u"alpha", u"Gamma"}, {0, 0, 1, 3}, {u"Alpha", u"alpha", u"beta", u"Gamma"}},
      {LBS_SORT,
       {u"\u00C9mile", u"echo", u"\u00E9lan", u"\u00C9COLE"},
       {0, 0, 1, 1},
       {u"echo", u"\u00C9COLE", u"\u00E9lan", u"\u00C9mile"}},
      {LBS_SORT, {u"b", u"", u"B", u"ab"}, {0, 0, 2, 1}, {u"", u"ab", u"b", u"B"}},
      {0, {u"beta", u"Alpha", u"alpha"}, {0, 1, 2}, {u"beta", u"Alpha", u"alpha"}},
  };
  for (const auto& c : cases) {
    HWND list = MakeList(c.style);
    EXPECT_EQ(Add(list, c.added), c.indexes);
    EXPECT_EQ(Texts(list), c.order);
    device::destroyWindow(list);
  }
}

TEST_F(ListBoxTest, ItemDataRoundTripsAndBadIndexesAnswerLbErr) {
  HWND list = MakeList();
  Add(list, {u"one", u"two", u"three"});
  const LPARAM values[] = {0x1234, -7, static_cast<LPARAM>(0x7FFF0000)};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Send(list, LB_SETITEMDATA, static_cast<WPARAM>(i), values[i]), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Send(list, LB_GETITEMDATA, static_cast<WPARAM>(i)), values[i]);
  EXPECT_EQ(Send(list, LB_GETITEMDATA, 3), LB_ERR);
  EXPECT_EQ(Send(list, LB_SETITEMDATA, 3, 1), LB_ERR);
  EXPECT_EQ(Send(list, LB_GETTEXTLEN, 5), LB_ERR);
  EXPECT_EQ(Send(list, LB_DELETESTRING, 9), LB_ERR);
}

TEST_F(ListBoxTest, SelectionStaysOnItsItemAndProgramChangesNotifyNothing) {
  HWND list = MakeList();
  Add(list, {u"delta", u"bravo"});
  SendText(list, LB_ADDSTRING, 0, u"Charlie");
  EXPECT_EQ(Send(list, LB_SETCURSEL, 1), 1);  // Charlie
  const LPARAM marker = 0xC0FFEE;
  Send(list, LB_SETITEMDATA, 1, marker);
  const struct {
    const char* change;
    UINT message;
    WPARAM wParam;
    const char16_t* text;
  } changes[] = {
      {"insert before", LB_ADDSTRING, 0, u"alpha"},           {"insert after", LB_ADDSTRING, 0, u"echo"},
      {"equal text goes after", LB_ADDSTRING, 0, u"CHARLIE"}, {"insert at the top", LB_INSERTSTRING, 0, u"zulu"},
      {"delete before", LB_DELETESTRING, 1, nullptr},         {"delete after", LB_DELETESTRING, 4, nullptr},
  };
  for (const auto& c : changes) {
    SendText(list, c.message, c.wParam, c.text);
    const int selected = static_cast<int>(Send(list, LB_GETCURSEL));
    EXPECT_EQ(Text(list, selected), u"Charlie") << c.change;
    EXPECT_EQ(Send(list, LB_GETITEMDATA, static_cast<WPARAM>(selected)), marker) << c.change;
  }
  Send(list, LB_DELETESTRING, static_cast<WPARAM>(Send(list, LB_GETCURSEL)));
  EXPECT_EQ(Send(list, LB_GETCURSEL), LB_ERR);
  EXPECT_EQ(Send(list, LB_SETCURSEL, 0), 0);
  EXPECT_EQ(Send(list, LB_SETCURSEL, static_cast<WPARAM>(-1)), LB_ERR);
  EXPECT_EQ(Send(list, LB_GETCURSEL), LB_ERR);
  EXPECT_EQ(Send(list, LB_SETCURSEL, 0), 0);
  EXPECT_EQ(Send(list, LB_SETCURSEL, 99), LB_ERR);
  EXPECT_EQ(Send(list, LB_GETCURSEL), 0);
  Send(list, LB_RESETCONTENT);
  EXPECT_EQ(Send(list, LB_GETCOUNT), 0);
  EXPECT_EQ(Send(list, LB_GETCURSEL), LB_ERR);
  Pump();
  EXPECT_TRUE(m_notes.empty());
}

TEST_F(ListBoxTest, FindStringExactIgnoresCaseAndWrapsAround) {
  HWND list = MakeList(0);
  Add(list, {u"Home", u"office", u"HOME", u"lab"});
  EXPECT_EQ(SendText(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), u"home"), 0);
  EXPECT_EQ(SendText(list, LB_FINDSTRINGEXACT, 0, u"home"), 2);
  EXPECT_EQ(SendText(list, LB_FINDSTRINGEXACT, 2, u"home"), 0);
  EXPECT_EQ(SendText(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), u"hom"), LB_ERR);
}

TEST_F(ListBoxTest, StylusAndKeysSelectAndNotify) {
  const struct {
    const char* action;
    UINT style;
    std::function<void(ListBoxTest&)> act;
    int selected;
    std::vector<int> codes;
  } cases[] = {
      {"tap", LBS_NOTIFY, [](ListBoxTest& t) { t.Tap(40, RowY(2)); }, 2, {LBN_SELCHANGE}},
      {"double tap",
       LBS_NOTIFY,
       [](ListBoxTest& t) {
         t.Stylus(in::MOUSEEVENTF_LEFTDOWN, 40, RowY(1));
         t.Stylus(in::MOUSEEVENTF_LEFTUP, 40, RowY(1));
         t.Stylus(in::MOUSEEVENTF_LEFTDOWN, 40, RowY(1));
         t.Stylus(in::MOUSEEVENTF_LEFTUP, 40, RowY(1));
         t.Pump();
       },
       1,
       {LBN_SELCHANGE, LBN_DBLCLK}},
      {"tap below the items", LBS_NOTIFY, [](ListBoxTest& t) { t.Tap(40, RowY(4)); }, LB_ERR, {}},
      {"drag down",
       LBS_NOTIFY,
       [](ListBoxTest& t) {
         t.Press(40, RowY(0));
         t.MoveTo(40, RowY(2));
         t.Release(40, RowY(2));
       },
       2,
       {LBN_SELCHANGE, LBN_SELCHANGE}},
      {"arrow keys",
       LBS_NOTIFY,
       [](ListBoxTest& t) {
         t.Key(static_cast<std::uint8_t>(VK_DOWN));
         t.Key(static_cast<std::uint8_t>(VK_DOWN));
         t.Key(static_cast<std::uint8_t>(VK_DOWN));
         t.Key(static_cast<std::uint8_t>(VK_UP));
       },
       1,
       {LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE}},
      {"up at the top",
       LBS_NOTIFY,
       [](ListBoxTest& t) {
         t.Key(static_cast<std::uint8_t>(VK_HOME));
         t.Key(static_cast<std::uint8_t>(VK_UP));
       },
       0,
       {LBN_SELCHANGE}},
      {"without LBS_NOTIFY",
       0,
       [](ListBoxTest& t) {
         t.Tap(40, RowY(2));
         t.Key(static_cast<std::uint8_t>(VK_DOWN));
       },
       3,
       {}},
  };
  for (const auto& c : cases) {
    HWND list = MakeList(LBS_SORT | c.style);
    Add(list, {u"a", u"b", u"c", u"d"});
    device::setFocus(list);
    m_notes.clear();
    c.act(*this);
    EXPECT_EQ(Send(list, LB_GETCURSEL), c.selected) << c.action;
    EXPECT_EQ(Codes(), c.codes) << c.action;
    for (const Note& n : m_notes) EXPECT_EQ(n.id, 1006) << c.action;
    device::destroyWindow(list);
  }
}

TEST_F(ListBoxTest, TapsOnTheScrollBarBringLowerItemsIntoReach) {
  HWND list = MakeList();
  Add(list, Numbered(12));
  Pump();
  const int lastRow = kRows - 1;
  Tap(40, RowY(lastRow));
  EXPECT_EQ(Send(list, LB_GETCURSEL), lastRow);
  // The down arrow sits at the bottom of the bar along the right edge.
  const int arrowX = kRight - 1 - 6, arrowY = kTop + 1 + kRows * RowHeight() - 6;
  for (int i = 0; i < 3; ++i) Tap(arrowX, arrowY);
  EXPECT_EQ(Send(list, LB_GETTOPINDEX), 3);
  m_notes.clear();
  Tap(40, RowY(lastRow));
  EXPECT_EQ(Send(list, LB_GETCURSEL), 3 + lastRow);
  EXPECT_EQ(Codes(), std::vector<int>{LBN_SELCHANGE});
  for (int i = 0; i < 10; ++i) Tap(arrowX, arrowY);
  EXPECT_EQ(Send(list, LB_GETTOPINDEX), 12 - kRows);
}

TEST_F(ListBoxTest, SelectingOutOfSightScrollsTheItemIntoView) {
  HWND list = MakeList();
  Add(list, Numbered(12));
  device::setFocus(list);
  Key(static_cast<std::uint8_t>(VK_END));
  EXPECT_EQ(Send(list, LB_GETCURSEL), 11);
  EXPECT_EQ(Send(list, LB_GETTOPINDEX), 12 - kRows);
  Send(list, LB_SETCURSEL, 1);
  EXPECT_EQ(Send(list, LB_GETTOPINDEX), 1);
  // Dragging past the bottom edge scrolls a row per move; the release comes with a move too.
  const int below = kTop + 2 + kRows * RowHeight() + 5;
  Press(40, RowY(0));
  MoveTo(40, below);
  Release(40, below);
  EXPECT_EQ(Send(list, LB_GETCURSEL), 1 + kRows + 1);
  EXPECT_EQ(Send(list, LB_GETTOPINDEX), 3);
}

TEST_F(ListBoxTest, HighlightedItemIsDrawnWhiteOnDarkBlue) {
  HWND list = MakeList();
  Add(list, {u"WWWW", u"MMMM"});
  Send(list, LB_SETCURSEL, 1);
  device::updateScreen();
  const device::Rgb inSelected = device::screen().pixel(kRight - 20, RowY(1));
  const device::Rgb inOther = device::screen().pixel(kRight - 20, RowY(0));
  EXPECT_EQ(inSelected, (device::Rgb{0, 0, 132}));  // 0x000080 as the 16-bit screen keeps it
  EXPECT_EQ(inOther, (device::Rgb{255, 255, 255}));
  EXPECT_GT(DarkPixels({kLeft + 2, RowY(0) - 5, kLeft + 40, RowY(0) + 5}), 0);
}

}  // namespace
}  // namespace controls_test
