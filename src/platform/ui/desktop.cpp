#include "platform/ui/desktop.h"

#include <algorithm>
#include <vector>

#include "platform/gfx/canvas.h"
#include "platform/gfx/draw_text_format.h"
#include "platform/gfx/font/font.h"
#include "platform/gfx/screen.h"

namespace device {
namespace {

constexpr char16_t kName[] = u"LumivueServer";

// From a slate blue at the top to a deep blue-grey at the bottom.
Rgb gradientRow(int y, int height) {
  const int t = height > 1 ? y * 255 / (height - 1) : 0;
  auto mix = [t](int top, int bottom) { return static_cast<std::uint8_t>(top + (bottom - top) * t / 255); };
  return {mix(72, 24), mix(96, 36), mix(136, 60)};
}

}  // namespace

void paintDesktop() {
  Screen& display = screen();
  const int width = display.width();
  const int height = display.height();
  std::vector<Rgb> pixels(static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)));
  for (int y = 0; y < height; ++y) {
    std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * width, width, gradientRow(y, height));
  }
  display.writePixels(0, 0, width, height, pixels.data());

  // The name fills about two thirds of the width, whatever the screen's size.
  const int pixelSize = std::max(6, width / 11);
  const gdi::Font font(gdi::Font::kSystemBoldFile, pixelSize);
  gdi::Canvas canvas(display);
  canvas.drawText(kName, RECT{0, 0, width, height}, gdi::DT_CENTER | gdi::DT_VCENTER | gdi::DT_SINGLELINE,
                  gdi::RGB(236, 240, 246), font);
}

}  // namespace device
