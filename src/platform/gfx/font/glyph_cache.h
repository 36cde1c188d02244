// The rendered glyphs of one face, made on first use and kept for the face's
// life. Safe to use from any thread: Latin-1 text is looked up without a lock,
// everything else and every rendering takes the face's mutex. Entries are
// keyed by glyph, not by code point, so the cache never holds more than the
// font's glyphs however much unknown text is drawn.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gfx/font/font_face.h"
#include "platform/gfx/font/glyph.h"

namespace device::gdi {

class GlyphCache {
 public:
  GlyphCache(const std::string& file, int pixelSize);
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;

  FaceMetrics metrics() const { return m_metrics; }
  // The reference stays valid as long as the cache.
  const Glyph& find(char32_t codePoint);

 private:
  const Glyph& findLocked(char32_t codePoint);

  std::mutex m_mutex;
  FontFace m_face;  // guarded by m_mutex
  FaceMetrics m_metrics;
  std::vector<std::unique_ptr<const Glyph>> m_byIndex;  // guarded by m_mutex
  std::array<std::atomic<const Glyph*>, 256> m_latin1{};
};

}  // namespace device::gdi
