// Device contexts: where drawing and copies land. Every context belongs to a
// screen and reports its capabilities: the device's own, or the capture
// source a screen context was made for (how the frame code reads what it
// serves); a memory context takes its reference's.
#pragma once

#include <memory>

#include "platform/gfx/bitmap_info.h"
#include "platform/gfx/gdi_base.h"
#include "platform/gfx/surface.h"

namespace device {
class CaptureSource;
}

namespace device::gdi {

class DibSection;

class DeviceContext : public GdiObject {
 public:
  // BITSPIXEL: the screen's bits per pixel; RASTERCAPS: RC_PALETTE only on the
  // palette device; SIZEPALETTE: 256 on the palette device, else 0; 0 for
  // other indexes.
  int deviceCaps(int index) const;
  // Copies system palette entries from `first` on; returns how many were
  // written (0 when the screen has no palette).
  unsigned systemPaletteEntries(unsigned first, unsigned count, PaletteEntry* out) const;

  // What drawing on this context changes and what copies from it read.
  virtual Surface& surface() = 0;
  // The screen the context belongs to.
  const CaptureSource& screen() const { return m_screen; }

 protected:
  explicit DeviceContext(const CaptureSource& screen) : m_screen(screen) {}

 private:
  const CaptureSource& m_screen;
};

// A whole screen's context: obtained by construction, released by destruction.
class ScreenDC final : public DeviceContext {
 public:
  // The device's own screen, drawn on through the context.
  ScreenDC();
  // A source only read: copies from the context read it, drawing on it
  // changes nothing.
  explicit ScreenDC(CaptureSource& source);
  Surface& surface() override { return *m_surface; }

 private:
  // A source seen as a surface: reads lock it, writes get an empty view.
  class SourceSurface final : public Surface {
   public:
    explicit SourceSurface(CaptureSource* source) : m_source(source) {}
    PixelView lockPixels(Access access) override;
    void unlockPixels(Access access) override;

   private:
    CaptureSource* m_source;
  };

  SourceSurface m_readOnly;  // for a source only read
  Surface* m_surface;
};

// A context that draws into the bitmap selected into it. A fresh one holds
// its own 1 x 1 monochrome bitmap, so a selection always has something to
// hand back.
class MemoryDC final : public DeviceContext {
 public:
  // Null when the context cannot be made.
  static std::unique_ptr<MemoryDC> createCompatible(const DeviceContext& reference);
  ~MemoryDC() override;

  // Returns the bitmap selected before; null, with nothing changed, when
  // `bitmap` is null or is selected into another context.
  DibSection* select(DibSection* bitmap);
  DibSection& selectedBitmap() const { return *m_selected; }
  Surface& surface() override;

 private:
  friend class DibSection;
  MemoryDC(const DeviceContext& reference, std::unique_ptr<DibSection> defaultBitmap);
  void forget(DibSection& bitmap);  // the bitmap is being deleted while selected

  std::unique_ptr<DibSection> m_defaultBitmap;
  DibSection* m_selected;
};

// Selects a bitmap for the life of the object, then puts the previous one back.
class ScopedSelection {
 public:
  ScopedSelection(MemoryDC& context, DibSection& bitmap);
  ~ScopedSelection();
  ScopedSelection(const ScopedSelection&) = delete;
  ScopedSelection& operator=(const ScopedSelection&) = delete;

  bool selected() const { return m_previous != nullptr; }

 private:
  MemoryDC& m_context;
  DibSection* m_previous;
};

}  // namespace device::gdi
