#include "platform/gfx/font/glyph_cache.h"

namespace device::gdi {

GlyphCache::GlyphCache(const std::string& file, int pixelSize)
    : m_face(file, pixelSize), m_metrics(m_face.metrics()), m_byIndex(m_face.glyphCount() + 1) {}

const Glyph& GlyphCache::find(char32_t codePoint) {
  if (codePoint < m_latin1.size()) {
    if (const Glyph* known = m_latin1[codePoint].load(std::memory_order_acquire)) return *known;
  }
  std::lock_guard lock(m_mutex);
  const Glyph& glyph = findLocked(codePoint);
  if (codePoint < m_latin1.size()) m_latin1[codePoint].store(&glyph, std::memory_order_release);
  return glyph;
}

const Glyph& GlyphCache::findLocked(char32_t codePoint) {
  unsigned index = m_face.glyphIndex(codePoint);
  if (index >= m_byIndex.size()) index = 0;
  auto& slot = m_byIndex[index];
  if (!slot) slot = std::make_unique<const Glyph>(m_face.render(index));
  return *slot;
}

}  // namespace device::gdi
