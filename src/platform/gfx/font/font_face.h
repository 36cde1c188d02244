// A scalable font file opened with FreeType at one pixel size. Not safe for
// use from two threads at once; GlyphCache serialises the calls.
#pragma once

#include <memory>
#include <string>

#include "platform/gfx/font/glyph.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace device::gdi {

struct FaceMetrics {
  int ascent = 0;           // whole rows above the baseline that any glyph may use
  int descent = 0;          // whole rows below it
  int underlineOffset = 0;  // rows from the baseline down to the underline
};

class FontFace {
 public:
  // Throws std::runtime_error naming the file when it is missing or is not a
  // font FreeType can scale.
  FontFace(const std::string& file, int pixelSize);
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  FaceMetrics metrics() const;
  unsigned glyphCount() const;
  // 0, the font's "missing glyph" box, for a code point the font lacks.
  unsigned glyphIndex(char32_t codePoint);
  // Hinted and anti-aliased; an empty picture for a glyph that cannot be loaded.
  Glyph render(unsigned glyphIndex);

 private:
  struct LibraryRelease {
    void operator()(FT_LibraryRec_* library) const;
  };
  struct FaceRelease {
    void operator()(FT_FaceRec_* face) const;
  };

  std::unique_ptr<FT_LibraryRec_, LibraryRelease> m_library;  // outlives the face
  std::unique_ptr<FT_FaceRec_, FaceRelease> m_face;
};

}  // namespace device::gdi
