// Edit controls holding long texts: after typing, moving and selecting far
// into 200,000 characters, the field shows exactly what painting from a
// measure of the whole text shows.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "control_test_support.h"
#include "platform/controls/control_colors.h"
#include "platform/gfx/font/font.h"

namespace controls_test {
namespace {

namespace colors = device::controls::colors;
using device::gdi::Font;

constexpr RECT kRect{10, 10, 200, 34};
constexpr RECT kTextArea{13, 11, 197, 33};  // inside the border and the margins
constexpr std::size_t kLength = 200000;

// Letters, spaces, glyphs whose ink reaches far beyond their advance on either
// side (U+0488 12 pixels to the left, U+2031 is the widest), and a pair.
std::u16string LongText(std::u16string_view extra = u"") {
  const std::u16string unit = u"Lorem ipsum j_f W\u2031m\u0488 \U0001F600 x" + std::u16string(extra);
  std::u16string text;
  while (text.size() < kLength) text += unit;
  text.resize(kLength);
  return text;
}

// The text area painted from widths of the whole text, scrolled so that the
// stop `atRightEdge` is in view at the area's right edge.
void PaintFromWholeMeasure(const std::u16string& text, std::size_t anchor, std::size_t caret, std::size_t atRightEdge) {
  const Font& font = Font::system();
  const auto xOf = [&](std::size_t at) { return font.textWidth(std::u16string_view(text).substr(0, at)); };
  const int scroll = std::max(0, xOf(atRightEdge) - (kTextArea.right - kTextArea.left - 1));
  const int x0 = kTextArea.left - scroll;
  const int y0 = kTextArea.top + (kTextArea.bottom - kTextArea.top - font.height()) / 2;
  const int y1 = y0 + font.height();
  constexpr unsigned kFormat = device::gdi::DT_SINGLELINE | device::gdi::DT_NOPREFIX | device::gdi::DT_NOCLIP;
  device::gdi::Canvas canvas(device::screen(), {0, 0}, kTextArea);
  canvas.fillRect(kTextArea, colors::kWindow);
  canvas.drawText(text, {x0, y0, x0 + xOf(text.size()), y1}, kFormat, colors::kText, font);
  const std::size_t start = std::min(anchor, caret), end = std::max(anchor, caret);
  if (start != end) {
    const RECT band{x0 + xOf(start), y0, x0 + xOf(end), y1};
    canvas.setClip({std::max(band.left, kTextArea.left), y0, std::min(band.right, kTextArea.right), y1});
    canvas.fillRect(band, colors::kHighlight);
    canvas.drawText(std::u16string_view(text).substr(start, end - start), band, kFormat, colors::kHighlightText, font);
    canvas.setClip(kTextArea);
  }
  canvas.fillRect({x0 + xOf(caret), y0, x0 + xOf(caret) + 1, y1}, colors::kText);
}

class EditLongTextTest : public ControlTest {};

TEST_F(EditLongTextTest, ShowsWhatAWholeMeasureShows) {
  using Step = std::function<void(EditLongTextTest&, HWND)>;
  const auto select = [](std::size_t anchor, std::size_t caret) {
    return [=](EditLongTextTest&, HWND edit) { Send(edit, EM_SETSEL, anchor, static_cast<LPARAM>(caret)); };
  };
  const auto type = [](const char* keys) { return [=](EditLongTextTest& t, HWND) { t.Type(keys); }; };
  const auto key = [](UINT k) { return [=](EditLongTextTest& t, HWND) { t.Key(static_cast<std::uint8_t>(k)); }; };
  const auto paint = [](EditLongTextTest&, HWND) { device::updateScreen(); };
  const std::u16string text = LongText();
  const std::u16string broken = LongText(u"\r\n");
  // A point inked 7 pixels right of where it stands, every few pixels.
  std::u16string dotted;
  while (dotted.size() < kLength) dotted += u"i\u05C1";
  const std::size_t middle = kLength / 2;
  const std::size_t inPair = text.find(u"\U0001F600") + 1;
  const auto with = [](std::u16string s, std::size_t at, std::u16string_view insert) { return s.insert(at, insert); };
  const struct {
    const char* name;
    std::u16string initial;
    std::vector<Step> steps;
    std::u16string text;
    std::size_t anchor;
    std::size_t caret;
    std::size_t atRightEdge;  // the caret that scrolled the view last
  } cases[] = {
      {"typed at the end", text, {key(VK_END), type("abc")}, text + u"abc", kLength + 3, kLength + 3, kLength + 3},
      {"typed in the middle",
       text,
       {select(middle, middle), paint, type("abc")},
       with(text, middle, u"abc"),
       middle + 3,
       middle + 3,
       middle + 3},
      {"taken back at the end",
       text,
       {key(VK_END), type("ab"), key(VK_BACK)},
       text + u"a",
       kLength + 1,
       kLength + 1,
       kLength + 1},
      {"home from the end", text, {key(VK_END), key(VK_HOME)}, text, 0, 0, 0},
      {"stepped left",
       text,
       {select(middle, middle), paint, key(VK_LEFT), key(VK_LEFT), key(VK_RIGHT)},
       text,
       middle - 1,
       middle - 1,
       middle},
      {"selected past the left edge", text, {select(middle - 60, middle)}, text, middle - 60, middle, middle},
      {"selected from inside a pair",
       text,
       {select(middle, middle), paint, select(inPair, middle)},
       text,
       inPair,
       middle,
       middle},
      {"ink reaching into the view",
       dotted,
       {key(VK_END), type("abc")},
       dotted + u"abc",
       kLength + 3,
       kLength + 3,
       kLength + 3},
      {"line breaks drawn as none",
       broken,
       {key(VK_END), type("z")},
       broken + u"z",
       kLength + 1,
       kLength + 1,
       kLength + 1},
  };
  for (const auto& c : cases) {
    HWND edit = Create(u"EDIT", u"", WS_BORDER | ES_AUTOHSCROLL, kRect, 1000);
    Send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.initial.c_str()));
    device::setFocus(edit);
    for (const Step& step : c.steps) step(*this, edit);
    Pump();
    device::updateScreen();
    ASSERT_EQ(device::windowText(edit), c.text) << c.name;
    std::uint32_t anchor = 0, caret = 0;
    Send(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&anchor), reinterpret_cast<LPARAM>(&caret));
    ASSERT_EQ(std::min(anchor, caret), std::min(c.anchor, c.caret)) << c.name;
    ASSERT_EQ(std::max(anchor, caret), std::max(c.anchor, c.caret)) << c.name;
    const auto shown = Pixels(kTextArea);
    PaintFromWholeMeasure(c.text, c.anchor, c.caret, c.atRightEdge);
    EXPECT_EQ(shown, Pixels(kTextArea)) << c.name;
    device::destroyWindow(edit);
  }
}

}  // namespace
}  // namespace controls_test
