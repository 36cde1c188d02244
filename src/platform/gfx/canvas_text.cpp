#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/core/utf16_code_points.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/clip_box.h"
#include "platform/gfx/pixel_painter.h"
#include "platform/gfx/text_layout.h"

namespace device::gdi {
namespace {

struct Pen {
  PixelPainter& painter;
  const ClipBox& clip;
  const Font& font;
  std::uint32_t rgb;
  std::int64_t x;
  std::int64_t baseline;  // the first row below the baseline
};

void paintGlyph(Pen& pen, const Glyph& glyph) {
  const std::int64_t left = pen.x + glyph.left, top = pen.baseline - glyph.top;
  const ClipBox box = intersect({left, top, left + glyph.width, top + glyph.height}, pen.clip);
  for (std::int64_t y = box.top; y < box.bottom; ++y) {
    for (std::int64_t x = box.left; x < box.right; ++x) {
      pen.painter.blend(narrow(x), narrow(y), pen.rgb, glyph.at(narrow(x - left), narrow(y - top)));
    }
  }
}

void underline(Pen& pen, int advance) {
  const std::int64_t y = pen.baseline + pen.font.underlineOffset();
  const ClipBox box = intersect({pen.x, y, pen.x + advance, y + 1}, pen.clip);
  if (!box.empty()) pen.painter.fill(narrow(box.left), narrow(box.right), narrow(y), pen.rgb);
}

// `underlined`: ascending offsets into `text` of characters to underline.
void paintRun(Pen& pen, std::u16string_view text, std::size_t begin, std::size_t end,
              const std::vector<std::size_t>& underlined) {
  for (std::size_t at = begin; at < end && pen.x < pen.clip.right;) {
    const std::size_t start = at;
    const Glyph& glyph = pen.font.glyph(nextCodePoint(text, at));
    paintGlyph(pen, glyph);
    if (std::binary_search(underlined.begin(), underlined.end(), start)) underline(pen, glyph.advance);
    pen.x += glyph.advance;
  }
}

std::int64_t firstLineTop(const ClipBox& area, std::int64_t blockHeight, unsigned format) {
  if ((format & DT_VCENTER) != 0) return area.top + ((area.bottom - area.top - blockHeight) >> 1);
  if ((format & DT_BOTTOM) != 0) return area.bottom - blockHeight;
  return area.top;
}

std::int64_t lineLeft(const ClipBox& area, int width, unsigned format) {
  if ((format & DT_CENTER) != 0) return area.left + ((area.right - area.left - width) >> 1);
  if ((format & DT_RIGHT) != 0) return area.right - width;
  return area.left;
}

}  // namespace

void Canvas::drawText(std::u16string_view text, const RECT& rect, unsigned format, COLORREF color, const Font& font) {
  const ClipBox area = toSurface(rect);
  const int width = narrow(std::clamp<std::int64_t>(area.right - area.left, 0, INT_MAX));
  const TextLayout layout = layoutText(text, format, width, font);

  SurfaceLock lock(m_surface, Access::write);
  ClipBox clip = clipBox(lock.view());
  if ((format & DT_NOCLIP) == 0) clip = intersect(clip, area);
  if (clip.empty()) return;
  PixelPainter painter(lock.view());
  const std::int64_t lineHeight = font.height();
  std::int64_t top = firstLineTop(area, lineHeight * static_cast<std::int64_t>(layout.lines.size()), format);
  for (const TextLine& line : layout.lines) {
    if (top >= clip.bottom) break;
    if (top + lineHeight > clip.top) {
      Pen pen{painter, clip, font, rgbOf(color), lineLeft(area, line.width, format), top + font.ascent()};
      paintRun(pen, layout.text, line.begin, line.end, layout.underlined);
      if (line.ellipsis) paintRun(pen, kEllipsis, 0, kEllipsis.size(), {});
    }
    top += lineHeight;
  }
}

}  // namespace device::gdi
