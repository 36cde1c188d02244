#include "platform/gfx/device_context.h"

#include <algorithm>
#include <new>

#include "platform/gfx/dib_section.h"
#include "platform/gfx/screen.h"

namespace device::gdi {

int DeviceContext::deviceCaps(int index) const {
  const CaptureSource& display = m_screen;
  switch (index) {
    case BITSPIXEL: return display.bitsPerPixel();
    case RASTERCAPS: return RC_BITBLT | (display.isPaletteDevice() ? RC_PALETTE : 0);
    case SIZEPALETTE: return display.isPaletteDevice() ? static_cast<int>(display.systemPalette().size()) : 0;
    default: return 0;
  }
}

unsigned DeviceContext::systemPaletteEntries(unsigned first, unsigned count, PaletteEntry* out) const {
  const CaptureSource& display = m_screen;
  const auto& palette = display.systemPalette();
  if (!display.isPaletteDevice() || out == nullptr || first >= palette.size()) return 0;
  const unsigned written = std::min<unsigned>(count, static_cast<unsigned>(palette.size()) - first);
  std::copy_n(palette.begin() + first, written, out);
  return written;
}

PixelView ScreenDC::SourceSurface::lockPixels(Access access) {
  return access == Access::read ? m_source->lockForReading() : PixelView{};
}

void ScreenDC::SourceSurface::unlockPixels(Access access) {
  if (access == Access::read) m_source->unlockReading();
}

ScreenDC::ScreenDC() : DeviceContext(device::screen()), m_readOnly(nullptr), m_surface(&device::screen()) {}

ScreenDC::ScreenDC(CaptureSource& source) : DeviceContext(source), m_readOnly(&source), m_surface(&m_readOnly) {}

std::unique_ptr<MemoryDC> MemoryDC::createCompatible(const DeviceContext& reference) {
  constexpr RgbQuad kMonochrome[2] = {{0, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0}};
  BitmapInfoHeader header;
  header.biWidth = 1;
  header.biHeight = 1;
  header.biBitCount = 1;
  auto defaultBitmap = DibSection::create(header, kMonochrome);
  if (!defaultBitmap) return nullptr;
  return std::unique_ptr<MemoryDC>(new (std::nothrow) MemoryDC(reference, std::move(defaultBitmap)));
}

MemoryDC::MemoryDC(const DeviceContext& reference, std::unique_ptr<DibSection> defaultBitmap)
    : DeviceContext(reference.screen()), m_defaultBitmap(std::move(defaultBitmap)), m_selected(m_defaultBitmap.get()) {
  m_selected->m_selectedInto = this;
}

MemoryDC::~MemoryDC() { m_selected->m_selectedInto = nullptr; }

DibSection* MemoryDC::select(DibSection* bitmap) {
  if (bitmap == nullptr || (bitmap->m_selectedInto != nullptr && bitmap->m_selectedInto != this)) return nullptr;
  DibSection* previous = m_selected;
  previous->m_selectedInto = nullptr;
  bitmap->m_selectedInto = this;
  m_selected = bitmap;
  return previous;
}

void MemoryDC::forget(DibSection& bitmap) {
  if (m_selected == &bitmap) select(m_defaultBitmap.get());
}

Surface& MemoryDC::surface() { return *m_selected; }

ScopedSelection::ScopedSelection(MemoryDC& context, DibSection& bitmap)
    : m_context(context), m_previous(context.select(&bitmap)) {}

ScopedSelection::~ScopedSelection() {
  if (m_previous != nullptr) m_context.select(m_previous);
}

}  // namespace device::gdi
