// Reads areas of a window's pixels as the display stores them: into a shared
// segment when the display can attach one, else out of the GetImage reply
// (a display reached over the network). When images come through shared
// memory in a served format, the whole window also has a segment of its own
// (frame()), so that it is served where the display put it.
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

  // The whole window as readWhole last left it, in the served format but for
  // padding (x_pixel_layout.h); null when the reader keeps no such segment.
  std::uint8_t* frame() { return m_frame ? m_frame->data() : nullptr; }
  // Has the display write the whole window into frame(); false when it gave
  // no image.
  bool readWhole();

  // Hands the rows of `area` (inside the window) to `visit`; false, with
  // nothing visited, when the display gave no image.
  bool read(const RECT& area, const RowsVisitor& visit);

 private:
  bool readShared(const RECT& area, std::size_t stride, const RowsVisitor& visit);
  // Has the display write `area` into `into`, rows `stride` bytes apart.
  bool fetchShared(const RECT& area, std::size_t stride, XSharedSegment& into);
  bool readReplied(const RECT& area, std::size_t stride, const RowsVisitor& visit);

  xcb_connection_t* m_connection;
  xcb_window_t m_window;
  XPixelLayout m_layout;
  int m_width;
  int m_height;
  std::unique_ptr<XSharedSegment> m_segment;
  std::unique_ptr<XSharedSegment> m_frame;
};

}  // namespace device
