// The edit's measure against measuring the whole text: through edits that
// join and split surrogate pairs and add and remove line breaks, every
// offset, width and nearest stop stays what the whole text gives, and the
// piece to draw keeps every character that shows.
#include "platform/controls/edit_measure.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/controls/edit_text.h"

namespace {

using device::controls::EditMeasure;
using device::gdi::Font;

const Font& font() { return Font::system(); }

int WholeOffset(std::u16string_view text, std::size_t at) { return font().textWidth(text.substr(0, at)); }

// Walks from the start, as measuring the whole text does.
std::size_t WholeNearest(std::u16string_view text, int x) {
  std::size_t at = 0;
  int left = 0;
  while (at < text.size()) {
    const std::size_t next = device::controls::nextStop(text, at);
    const int advance = font().textWidth(text.substr(at, next - at));
    if (x < left + (advance + 1) / 2) return at;
    left += advance;
    at = next;
  }
  return at;
}

// Halves of a pair, line breaks, glyphs wider and narrower than their
// advance, and a combining mark without one.
constexpr char16_t kUnits[] = {u'a', u'm', u' ', u'j', u'W', u'\r', u'\n', 0xD83D, 0xDE00, 0x0488, 0x2031, 0x0301};

std::u16string RandomText(std::mt19937& random, std::size_t maxLength) {
  std::u16string text(std::uniform_int_distribution<std::size_t>(0, maxLength)(random), u'a');
  for (char16_t& c : text) c = kUnits[std::uniform_int_distribution<std::size_t>(0, std::size(kUnits) - 1)(random)];
  return text;
}

TEST(EditMeasureTest, AgreesWithTheWholeTextThroughEdits) {
  std::mt19937 random(20240611);
  auto upTo = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n)(random); };
  EditMeasure measure(font());
  std::u16string text;
  for (int round = 0; round < 20000; ++round) {
    const std::size_t start = upTo(text.size());
    const std::size_t end = start + upTo(text.size() - start);
    switch (upTo(5)) {
      case 0:
        text = RandomText(random, 40);
        measure.follow(text);
        break;
      case 1:
      case 2: {
        const std::u16string insert = RandomText(random, 3);
        std::u16string changed = text;
        changed.replace(start, end - start, insert);
        ASSERT_EQ(measure.widthWith(start, end, insert), font().textWidth(changed)) << round;
        measure.replace(start, end, insert);
        text = changed;
        ASSERT_EQ(measure.text(), text) << round;
        break;
      }
      case 3: ASSERT_EQ(measure.offsetOf(start), WholeOffset(text, start)) << round; break;
      case 4: {
        const int x = static_cast<int>(upTo(static_cast<std::size_t>(font().textWidth(text)) + 20)) - 10;
        ASSERT_EQ(measure.stopNearest(x), WholeNearest(text, x)) << round << " x " << x;
        break;
      }
      default: {
        const int left = static_cast<int>(upTo(static_cast<std::size_t>(font().textWidth(text)) + 20)) - 10;
        const int right = left + static_cast<int>(upTo(60));
        const EditMeasure::Piece piece = measure.piece(start, end, left, right);
        ASSERT_LE(start, piece.begin) << round;
        ASSERT_LE(piece.begin, piece.end) << round;
        ASSERT_LE(piece.end, end) << round;
        ASSERT_EQ(piece.x, WholeOffset(text, piece.begin)) << round;
        ASSERT_EQ(piece.endX, WholeOffset(text, piece.end)) << round;
        // What is left out starts before `left` or after `right`.
        ASSERT_TRUE(piece.begin == start || piece.x <= left) << round;
        ASSERT_TRUE(piece.end == end || piece.endX > right) << round;
        break;
      }
    }
    ASSERT_EQ(measure.width(), font().textWidth(text)) << round;
  }
}

TEST(EditMeasureTest, PieceIsWhatShows) {
  const std::u16string text(100000, u'm');
  const int advance = font().textWidth(u"m");
  EditMeasure measure(font());
  measure.follow(text);
  const auto shown = [&measure](int left, int right) {
    const EditMeasure::Piece piece = measure.piece(0, measure.text().size(), left, right);
    return std::make_pair(piece.begin, piece.end);
  };
  EXPECT_EQ(shown(500 * advance, 520 * advance), std::make_pair(std::size_t{500}, std::size_t{521}));
  EXPECT_EQ(shown(500 * advance + 1, 520 * advance - 1), std::make_pair(std::size_t{500}, std::size_t{520}));
  EXPECT_EQ(shown(-5, 3), std::make_pair(std::size_t{0}, std::size_t{1}));
  EXPECT_EQ(shown(99990 * advance, 100010 * advance), std::make_pair(std::size_t{99990}, text.size()));
  // Drawing leaves line breaks out while measuring counts them, so the
  // offsets cannot place a piece of such a text: all of it is drawn.
  measure.replace(70000, 70000, u"\r\n");
  EXPECT_EQ(shown(500 * advance, 520 * advance), std::make_pair(std::size_t{0}, text.size() + 2));
}

}  // namespace
