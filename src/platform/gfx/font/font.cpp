#include "platform/gfx/font/font.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>

#include "platform/core/utf16_code_points.h"
#include "platform/gfx/font/glyph_cache.h"

namespace device::gdi {
namespace {

// One face's fonts, one for each pixel size asked for. They and their list
// live as long as the process: painting may run at exit.
class SystemFonts {
 public:
  explicit SystemFonts(const char* file) : m_file(file) {}

  const Font& at(int pixelSize) {
    std::lock_guard lock(m_mutex);
    const Font*& font = m_bySize[pixelSize];
    if (font == nullptr) font = load(pixelSize);
    return *font;
  }

 private:
  const Font* load(int pixelSize) const {
    try {
      return new Font(m_file, pixelSize);
    } catch (const std::runtime_error& error) {
      throw std::runtime_error(std::string(error.what()) + " (the system font comes from Debian's fonts-dejavu-core)");
    }
  }

  const char* m_file;
  std::mutex m_mutex;
  std::map<int, const Font*> m_bySize;
};

}  // namespace

const Font& Font::system(int dpi) {
  static SystemFonts& fonts = *new SystemFonts(kSystemFile);
  return fonts.at(systemPixelSize(dpi));
}

const Font& Font::systemBold(int dpi) {
  static SystemFonts& fonts = *new SystemFonts(kSystemBoldFile);
  return fonts.at(systemPixelSize(dpi));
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
