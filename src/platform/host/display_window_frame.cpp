#include "platform/host/display_window_frame.h"

#include "platform/gfx/pixel_rows.h"

namespace device {

void copyScreenArgb(Screen& screen, ArgbFrame& frame) {
  const gdi::SurfaceLock lock(screen, gdi::Access::read);
  const gdi::PixelView& view = lock.view();
  frame.width = view.width;
  frame.height = view.height;
  frame.generation = screen.generation();
  frame.pixels.resize(static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height));
  std::uint32_t* out = frame.pixels.data();
  for (int y = 0; y < view.height; ++y, out += view.width) gdi::decodeRow(view, view.row(y), 0, view.width, out);
  for (std::uint32_t& pixel : frame.pixels) pixel |= 0xFF000000u;
}

}  // namespace device
