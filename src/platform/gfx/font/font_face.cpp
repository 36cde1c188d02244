#include "platform/gfx/font/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace device::gdi {
namespace {

[[noreturn]] void fail(const std::string& file, const std::string& reason) {
  throw std::runtime_error("font " + file + ": " + reason);
}

// 26.6 fixed point to whole pixels.
int ceilPixels(FT_Pos value) { return static_cast<int>((value + 63) >> 6); }
int roundPixels(FT_Pos value) { return static_cast<int>((value + 32) >> 6); }

}  // namespace

void FontFace::LibraryRelease::operator()(FT_LibraryRec_* library) const { FT_Done_FreeType(library); }
void FontFace::FaceRelease::operator()(FT_FaceRec_* face) const { FT_Done_Face(face); }

FontFace::FontFace(const std::string& file, int pixelSize) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) fail(file, "file not found");
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) fail(file, "FreeType cannot start");
  m_library.reset(library);
  FT_Face face = nullptr;
  if (const FT_Error status = FT_New_Face(library, file.c_str(), 0, &face); status != 0) {
    fail(file, "not a font FreeType can read (error " + std::to_string(status) + ")");
  }
  m_face.reset(face);
  if (!FT_IS_SCALABLE(face)) fail(file, "not a scalable font");
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
    fail(file, "cannot be set to " + std::to_string(pixelSize) + " pixels");
  }
}

FaceMetrics FontFace::metrics() const {
  const FT_Size_Metrics& size = m_face->size->metrics;
  FaceMetrics metrics;
  metrics.ascent = ceilPixels(size.ascender);
  metrics.descent = ceilPixels(-size.descender);
  // A gap of at least one row keeps the underline off the letters' feet.
  const FT_Pos position = FT_MulFix(m_face->underline_position, size.y_scale);
  metrics.underlineOffset = std::clamp(roundPixels(-position), 1, std::max(metrics.descent - 1, 1));
  return metrics;
}

unsigned FontFace::glyphCount() const { return static_cast<unsigned>(m_face->num_glyphs); }

unsigned FontFace::glyphIndex(char32_t codePoint) { return FT_Get_Char_Index(m_face.get(), codePoint); }

Glyph FontFace::render(unsigned glyphIndex) {
  FT_Face face = m_face.get();
  Glyph glyph;
  if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_DEFAULT) != 0) return glyph;
  FT_GlyphSlot slot = face->glyph;
  glyph.advance = roundPixels(slot->advance.x);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0 || slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
    return glyph;
  }
  const FT_Bitmap& bitmap = slot->bitmap;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.height = static_cast<int>(bitmap.rows);
  glyph.coverage.resize(static_cast<std::size_t>(bitmap.width) * bitmap.rows);
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const unsigned char* from = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    std::memcpy(glyph.coverage.data() + static_cast<std::size_t>(row) * bitmap.width, from, bitmap.width);
  }
  return glyph;
}

}  // namespace device::gdi
