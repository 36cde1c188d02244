#include "platform/gfx/font/font.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <stdexcept>

#include "platform/gfx/font/glyph_cache.h"
#include "platform/core/utf16_code_points.h"

namespace device::gdi {
namespace {

const Font& loadSystemFont(const char* file) {
  try {
    return *new Font(file, Font::kSystemPixelSize);  // lives as long as the process: painting may run at exit
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(std::string(error.what()) + " (the system font comes from Debian's fonts-dejavu-core)");
  }
}

}  // namespace

const Font& Font::system() {
  static const Font& font = loadSystemFont(kSystemFile);
  return font;
}

const Font& Font::systemBold() {
  static const Font& font = loadSystemFont(kSystemBoldFile);
  return font;
}

Font::Font(const std::string& file, int pixelSize)
    : m_glyphs(std::make_unique<GlyphCache>(file, pixelSize)), m_pixelSize(pixelSize) {
  const FaceMetrics metrics = m_glyphs->metrics();
  m_ascent = metrics.ascent;
  m_descent = metrics.descent;
  m_underlineOffset = metrics.underlineOffset;
  constexpr std::u16string_view kLetters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  const int count = static_cast<int>(kLetters.size());
  m_averageCharWidth = (textWidth(kLetters) + count / 2) / count;
}

Font::~Font() = default;

int Font::textWidth(std::u16string_view text) const {
  std::int64_t width = 0;
  for (std::size_t at = 0; at < text.size();) width += glyph(nextCodePoint(text, at)).advance;
  return static_cast<int>(std::min<std::int64_t>(width, INT_MAX));
}

const Glyph& Font::glyph(char32_t codePoint) const { return m_glyphs->find(codePoint); }

}  // namespace device::gdi
