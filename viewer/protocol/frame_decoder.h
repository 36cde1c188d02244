// Turns frame data into a picture a desktop can show.
#pragma once

#include <cstdint>
#include <span>

#include "viewer/protocol/frame_layout.h"
#include "viewer/protocol/rgba_image.h"

namespace lumivue::client {

// Decodes a whole frame (header, colour table, bottom-up rows at 1, 4, 8, 16,
// 24 or 32 bits) into top-down RGBA with opaque alpha. Throws
// ClientError(BadFrame) for data that does not hold a valid frame.
RgbaImage decodeFrame(std::span<const std::uint8_t> frame);

// Picture rows [top, bottom), counted from the top.
struct RowSpan {
  int top = 0;
  int bottom = 0;
  bool empty() const { return top >= bottom; }
};

// The picture rows that the frame bytes [begin, end) hold part of; all of
// them when the span reaches into the header or the colour table, which every
// pixel depends on.
RowSpan rowsHolding(const FrameLayout& layout, std::size_t begin, std::size_t end);

// Decodes only `rows` of `frame` into the same rows of `picture`, which must
// already have the frame's size: a small change costs a few rows, not a
// whole picture. `layout` is parseFrameLayout(frame).
void decodeRows(std::span<const std::uint8_t> frame, const FrameLayout& layout, RowSpan rows, RgbaImage& picture);

}  // namespace lumivue::client
