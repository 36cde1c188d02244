// Reads areas of a window's pixels as the display stores them: into a shared
// segment when the display can attach one, else out of the GetImage reply
// (a display reached over the network).
#pragma once

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/gfx/geometry.h"
#include "platform/xdisplay/x_pixel_layout.h"
#include "platform/xdisplay/x_shared_segment.h"

namespace device {

class XImageReader {
 public:
  // The rows of an area, top first, `stride` bytes apart.
  using RowsVisitor = std::function<void(const std::uint8_t* top, std::size_t stride)>;

  // For areas of `window`, which is at most `width` x `height`.
  XImageReader(xcb_connection_t* connection, xcb_window_t window, const XPixelLayout& layout, int width, int height);

  bool sharesMemory() const { return m_segment != nullptr; }

  // Hands the rows of `area` (inside the window) to `visit`; false, with
  // nothing visited, when the display gave no image.
  bool read(const RECT& area, const RowsVisitor& visit);

 private:
  bool readShared(const RECT& area, std::size_t stride, const RowsVisitor& visit);
  bool readReplied(const RECT& area, std::size_t stride, const RowsVisitor& visit);

  xcb_connection_t* m_connection;
  xcb_window_t m_window;
  XPixelLayout m_layout;
  std::unique_ptr<XSharedSegment> m_segment;
};

}  // namespace device
