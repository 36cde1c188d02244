// How an X display lays out the pixels of its images, and their conversion to
// the formats a screen serves (screen.h): 32 bpp blue, green, red and a zero
// byte; 16 bpp RGB565 words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace device {

struct XPixelLayout {
  int bitsPerPixel = 32;  // of the display's images: served as 16 or 32 when it is one of them
  int scanlinePad = 32;   // each image row ends on a multiple of this many bits
  std::uint32_t redMask = 0xFF0000;
  std::uint32_t greenMask = 0x00FF00;
  std::uint32_t blueMask = 0x0000FF;
  bool mostSignificantByteFirst = false;
};

// Why pixels in `layout` cannot be served; empty when they can.
std::string unservableReason(const XPixelLayout& layout);

// Bytes of one image row `width` pixels wide, padding included.
std::size_t imageStride(const XPixelLayout& layout, int width);

// Converts `count` pixels of an image row into the served format of the same
// bits per pixel.
void convertRow(const XPixelLayout& layout, const std::uint8_t* from, std::uint8_t* to, int count);

// Images `width` pixels wide are in a served format already, rows unpadded,
// so they can be served where they land (the byte above red at 32 bits per
// pixel may be set; screen.h lets it be).
bool servedAsIs(const XPixelLayout& layout, int width);

}  // namespace device
