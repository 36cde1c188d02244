// Drop-down combo boxes: sorted items, typing against choosing, the order of
// CBN_SELCHANGE and the field's text, and the dropped list.
#include <string>
#include <vector>

#include "control_test_support.h"
#include "platform/gfx/font/font.h"

namespace controls_test {
namespace {

class ComboBoxTest : public ControlTest {
 public:
  static constexpr int kLeft = 10, kTop = 40, kRight = 150, kId = 1000;
  static int RowHeight() { return device::gdi::Font::system().height(); }
  static int FieldBottom(HWND combo) { return device::windowRect(combo).bottom; }

  // Created with room for `rows` rows below the field, as a dialog template gives it.
  HWND MakeCombo(int rows = 6, UINT style = CBS_DROPDOWN | CBS_SORT) {
    return Create(u"COMBOBOX", u"", WS_VSCROLL | WS_TABSTOP | style,
                  {kLeft, kTop, kRight, kTop + RowHeight() + 6 + 2 + rows * RowHeight()}, kId);
  }
  static std::vector<int> Add(HWND combo, const std::vector<std::u16string>& texts) {
    std::vector<int> indexes;
    for (const auto& t : texts) indexes.push_back(static_cast<int>(SendText(combo, CB_ADDSTRING, 0, t.c_str())));
    return indexes;
  }
  static std::u16string ItemText(HWND combo, int index) {
    std::u16string text(static_cast<std::size_t>(Send(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index))), u'\0');
    Send(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    return text;
  }
  // What the program reads with GetWindowText.
  static std::u16string WindowText(HWND combo) {
    std::u16string text(static_cast<std::size_t>(Send(combo, WM_GETTEXTLENGTH)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(Send(combo, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
  }
  void TapDropButton(HWND combo) {
    const RECT r = device::windowRect(combo);
    Tap(r.right - 8, (r.top + r.bottom) / 2);
  }
  void TapListRow(HWND combo, int row) {
    Tap(kLeft + 30, FieldBottom(combo) + 1 + row * RowHeight() + RowHeight() / 2);
  }

  // Records, for each notification, the selection and the text the parent sees at that moment.
  struct Seen {
    int code;
    LRESULT selected;
    std::u16string text;
    friend bool operator==(const Seen&, const Seen&) = default;
    friend void PrintTo(const Seen& s, std::ostream* out) {
      *out << "{" << s.code << ", " << s.selected << ", \"" << std::string(s.text.begin(), s.text.end()) << "\"}";
    }
  };
  void Watch() {
    m_onNote = [this](const Note& note, HWND control) {
      m_seen.push_back({note.code, Send(control, CB_GETCURSEL), WindowText(control)});
    };
  }
  std::vector<Seen> m_seen;
};

TEST_F(ComboBoxTest, AddStringSortsIgnoringCase) {
  HWND combo = MakeCombo();
  EXPECT_EQ(Add(combo, {u"beta", u"Alpha", u"alpha", u"Gamma"}), (std::vector<int>{0, 0, 1, 3}));
  const std::vector<std::u16string> order{u"Alpha", u"alpha", u"beta", u"Gamma"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ItemText(combo, i), order[static_cast<std::size_t>(i)]);
  EXPECT_EQ(Send(combo, CB_GETCOUNT), 4);
  EXPECT_EQ(Send(combo, CB_GETLBTEXTLEN, 4), CB_ERR);

  HWND unsorted = MakeCombo(6, CBS_DROPDOWN);
  EXPECT_EQ(Add(unsorted, {u"beta", u"Alpha"}), (std::vector<int>{0, 1}));
}

TEST_F(ComboBoxTest, ItemDataFollowsItsItem) {
  HWND combo = MakeCombo();
  int entries[3] = {};
  const std::u16string names[3] = {u"office", u"home", u"Lab"};
  for (int i = 0; i < 3; ++i) {
    const LRESULT at = SendText(combo, CB_ADDSTRING, 0, names[i].c_str());
    Send(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&entries[i]));
  }
  for (int i = 0; i < 3; ++i) {
    const auto* entry = reinterpret_cast<const int*>(Send(combo, CB_GETITEMDATA, static_cast<WPARAM>(i)));
    EXPECT_EQ(names[entry - entries], ItemText(combo, i));
  }
  EXPECT_EQ(Send(combo, CB_GETITEMDATA, 3), CB_ERR);
  EXPECT_EQ(Send(combo, CB_DELETESTRING, 0), 2);
  EXPECT_EQ(reinterpret_cast<const int*>(Send(combo, CB_GETITEMDATA, 0)), &entries[2]);  // Lab
}

TEST_F(ComboBoxTest, TypingClearsTheSelectionAndSendsEditChange) {
  HWND combo = MakeCombo();
  Add(combo, {u"home", u"office"});
  EXPECT_EQ(Send(combo, CB_SETCURSEL, 1), 1);
  EXPECT_EQ(WindowText(combo), u"office");
  device::setFocus(combo);
  Watch();
  Type("ab");
  EXPECT_EQ(Send(combo, CB_GETCURSEL), CB_ERR);
  // The chosen text was selected whole, so typing replaced it.
  EXPECT_EQ(WindowText(combo), u"ab");
  EXPECT_EQ(device::windowText(combo), u"ab");
  EXPECT_EQ(m_seen, (std::vector<Seen>{{CBN_EDITCHANGE, CB_ERR, u"a"}, {CBN_EDITCHANGE, CB_ERR, u"ab"}}));
  std::uint32_t start = 0, end = 0;
  Send(combo, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(2u, 2u));
  Key(static_cast<std::uint8_t>(VK_BACK));
  EXPECT_EQ(WindowText(combo), u"a");
  EXPECT_EQ(m_seen.back(), (Seen{CBN_EDITCHANGE, CB_ERR, u"a"}));
}

TEST_F(ComboBoxTest, ChoosingWithTheStylusNotifiesBeforeTheFieldChanges) {
  HWND combo = MakeCombo();
  Add(combo, {u"charlie", u"alpha", u"bravo"});
  device::setFocus(combo);
  Type("x");
  Watch();
  TapDropButton(combo);
  EXPECT_EQ(Send(combo, CB_GETDROPPEDSTATE), 1);
  TapListRow(combo, 1);
  EXPECT_EQ(Send(combo, CB_GETDROPPEDSTATE), 0);
  EXPECT_EQ(m_seen,
            (std::vector<Seen>{{CBN_DROPDOWN, CB_ERR, u"x"}, {CBN_CLOSEUP, CB_ERR, u"x"}, {CBN_SELCHANGE, 1, u"x"}}));
  EXPECT_EQ(Send(combo, CB_GETCURSEL), 1);
  EXPECT_EQ(WindowText(combo), u"bravo");
  EXPECT_EQ(device::captureWindow(), nullptr);
  EXPECT_EQ(device::focusWindow(), device::childrenOf(combo).front());
}

TEST_F(ComboBoxTest, ChoosingWithArrowKeysNotifiesBeforeTheFieldChanges) {
  HWND combo = MakeCombo();
  Add(combo, {u"charlie", u"alpha", u"bravo"});
  device::setFocus(combo);
  Watch();
  const struct {
    UINT key;
    int selected;
    std::u16string text;
  } steps[] = {
      {VK_DOWN, 0, u"alpha"},   {VK_DOWN, 1, u"bravo"}, {VK_DOWN, 2, u"charlie"},
      {VK_DOWN, 2, u"charlie"}, {VK_UP, 1, u"bravo"},
  };
  std::u16string before;
  for (const auto& s : steps) {
    m_seen.clear();
    const bool moves = Send(combo, CB_GETCURSEL) != s.selected;
    Key(static_cast<std::uint8_t>(s.key));
    EXPECT_EQ(Send(combo, CB_GETCURSEL), s.selected);
    EXPECT_EQ(WindowText(combo), s.text);
    if (moves) {
      EXPECT_EQ(m_seen, (std::vector<Seen>{{CBN_SELCHANGE, s.selected, before}}));
    } else {
      EXPECT_TRUE(m_seen.empty());
    }
    before = s.text;
  }
}

TEST_F(ComboBoxTest, ArrowKeysWorkTheOpenListAndEnterClosesIt) {
  HWND combo = MakeCombo();
  Add(combo, {u"alpha", u"bravo", u"charlie"});
  Send(combo, CB_SETCURSEL, 0);
  device::setFocus(combo);
  Key(static_cast<std::uint8_t>(VK_F4));
  EXPECT_EQ(Send(combo, CB_GETDROPPEDSTATE), 1);
  EXPECT_EQ(Send(device::focusWindow(), WM_GETDLGCODE) & DLGC_WANTALLKEYS, DLGC_WANTALLKEYS);
  Watch();
  Key(static_cast<std::uint8_t>(VK_DOWN));
  EXPECT_EQ(m_seen, (std::vector<Seen>{{CBN_SELCHANGE, 1, u"alpha"}}));
  EXPECT_EQ(WindowText(combo), u"bravo");
  EXPECT_EQ(Send(combo, CB_GETDROPPEDSTATE), 1);
  Key(static_cast<std::uint8_t>(VK_RETURN));
  EXPECT_EQ(Send(combo, CB_GETDROPPEDSTATE), 0);
  EXPECT_EQ(Send(combo, CB_GETCURSEL), 1);
  EXPECT_EQ(Send(device::focusWindow(), WM_GETDLGCODE) & DLGC_WANTALLKEYS, 0);
}

TEST_F(ComboBoxTest, TappingElsewhereClosesTheListWithoutChoosing) {
  HWND combo = MakeCombo();
  Create(u"BUTTON", u"Go", 0, {10, 250, 100, 270}, 7);
  Add(combo, {u"alpha", u"bravo"});
  Send(combo, CB_SETCURSEL, 0);
  TapDropButton(combo);
  m_notes.clear();
  Tap(50, 260);
  EXPECT_EQ(Send(combo, CB_GETDROPPEDSTATE), 0);
  EXPECT_EQ(m_notes, (std::vector<Note>{{kId, CBN_CLOSEUP}}));  // the button heard nothing
  EXPECT_EQ(Send(combo, CB_GETCURSEL), 0);
  EXPECT_EQ(WindowText(combo), u"alpha");
  Tap(50, 260);
  EXPECT_EQ(m_notes.back(), (Note{7, BN_CLICKED}));
}

TEST_F(ComboBoxTest, TheListScrollsWhenItsItemsDoNotFit) {
  HWND combo = MakeCombo(4);
  std::vector<std::u16string> names;
  for (char16_t c = u'a'; c < u'a' + 10; ++c) names.push_back(std::u16string(3, c));
  Add(combo, names);
  TapDropButton(combo);
  const RECT list = device::windowRect(device::topLevelWindows().back());
  EXPECT_EQ(list.top, FieldBottom(combo));
  EXPECT_EQ(list.bottom - list.top, 4 * RowHeight() + 2);
  for (int i = 0; i < 3; ++i) Tap(list.right - 8, list.bottom - 8);  // the scroll bar's down arrow
  Watch();
  TapListRow(combo, 3);
  EXPECT_EQ(Send(combo, CB_GETCURSEL), 6);
  EXPECT_EQ(WindowText(combo), u"ggg");
  EXPECT_EQ(m_seen.back(), (Seen{CBN_SELCHANGE, 6, u""}));
}

TEST_F(ComboBoxTest, ResetContentEmptiesItemsSelectionAndField) {
  HWND combo = MakeCombo();
  Add(combo, {u"alpha", u"bravo"});
  Send(combo, CB_SETCURSEL, 1);
  Send(combo, CB_SHOWDROPDOWN, 1);
  EXPECT_EQ(Send(combo, CB_GETDROPPEDSTATE), 1);
  EXPECT_EQ(Send(combo, CB_RESETCONTENT), 0);
  EXPECT_EQ(Send(combo, CB_GETCOUNT), 0);
  EXPECT_EQ(Send(combo, CB_GETCURSEL), CB_ERR);
  EXPECT_EQ(WindowText(combo), u"");
  EXPECT_EQ(Send(combo, CB_GETDROPPEDSTATE), 0);
  Pump();
  EXPECT_TRUE(m_notes.empty());
}

TEST_F(ComboBoxTest, ProgramChangesSendNoNotifications) {
  HWND combo = MakeCombo();
  device::setFocus(combo);
  m_notes.clear();
  Add(combo, {u"alpha", u"bravo"});
  Send(combo, CB_SETCURSEL, 1);
  EXPECT_EQ(WindowText(combo), u"bravo");
  Send(combo, CB_SETCURSEL, static_cast<WPARAM>(-1));
  EXPECT_EQ(WindowText(combo), u"");
  SendText(combo, WM_SETTEXT, 0, u"10.0.0.2");
  EXPECT_EQ(WindowText(combo), u"10.0.0.2");
  Send(combo, CB_SHOWDROPDOWN, 1);
  Send(combo, CB_SHOWDROPDOWN, 0);
  Send(combo, CB_DELETESTRING, 0);
  Send(combo, CB_RESETCONTENT);
  Pump();
  EXPECT_TRUE(m_notes.empty());
}

TEST_F(ComboBoxTest, TakesTheFieldsHeightSoTapsBelowReachOtherControls) {
  // Created first, so a combo box keeping its full height would lie above it.
  const int below = kTop + RowHeight() + 6 + 10;
  Create(u"BUTTON", u"Below", 0, {kLeft, below, kRight, below + 20}, 8);
  HWND combo = MakeCombo(6);
  const RECT r = device::windowRect(combo);
  EXPECT_EQ(r.bottom - r.top, RowHeight() + 6);
  Tap(kLeft + 20, below + 10);
  EXPECT_EQ(m_notes, (std::vector<Note>{{8, BN_CLICKED}}));
}

}  // namespace
}  // namespace controls_test
