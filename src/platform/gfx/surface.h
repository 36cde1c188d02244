// A surface is pixel memory that device contexts draw into and copy from: the
// screen's framebuffer or a DIB section. Drawing code sees it only through a
// locked PixelView, so any surface can be the source or the target of a copy.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gfx/bitmap_info.h"

namespace device::gdi {

// Where a surface's pixels are and how they are laid out.
struct PixelView {
  std::uint8_t* topRow = nullptr;  // first byte of the top row on screen
  std::ptrdiff_t pitch = 0;        // bytes from one row to the row below it; negative when stored bottom-up
  int width = 0;
  int height = 0;
  int bitCount = 0;                 // 1, 4, 8, 16, 24 or 32
  bool green6 = false;              // 16-bit words are 5-6-5 rather than 5-5-5
  const RgbQuad* colors = nullptr;  // the colour table of 1-, 4- and 8-bit surfaces
  unsigned colorCount = 0;

  std::uint8_t* row(int y) const { return topRow + static_cast<std::ptrdiff_t>(y) * pitch; }
  bool indexed() const { return bitCount <= 8; }
};

enum class Access { read, write };

class Surface {
 public:
  virtual ~Surface() = default;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // The view stays valid until the matching unlockPixels; a surface shared
  // between threads keeps writers out while it is read and everyone out while
  // it is written.
  virtual PixelView lockPixels(Access access) = 0;
  virtual void unlockPixels(Access access) = 0;

 protected:
  Surface() = default;
};

class SurfaceLock {
 public:
  SurfaceLock(Surface& surface, Access access)
      : m_surface(surface), m_access(access), m_view(surface.lockPixels(access)) {}
  ~SurfaceLock() { m_surface.unlockPixels(m_access); }
  SurfaceLock(const SurfaceLock&) = delete;
  SurfaceLock& operator=(const SurfaceLock&) = delete;

  const PixelView& view() const { return m_view; }

 private:
  Surface& m_surface;
  Access m_access;
  PixelView m_view;
};

}  // namespace device::gdi
