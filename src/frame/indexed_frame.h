// The block that a colour reducer fills: frame data at 1, 4 or 8 bits per
// pixel with its header and colour table already written.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/memory.h"

struct IndexedFrame {
  device::memory::LocalBlock<std::uint8_t> block;  // empty when nothing was allocated
  std::uint8_t* rows = nullptr;                    // the first (bottom) pixel row
  std::size_t stride = 0;                          // bytes per row, whole 32-bit words
};

// Allocates frame data for width x height pixels at bitCount (1, 4 or 8) with
// the local memory flags given, and writes the header and the first 2, 16 or
// 256 entries of g_DefaultPalette. The rows are left as the allocation gives
// them. Returns an empty IndexedFrame when the length would not fit in an int
// (the length type of frame data) or the allocation fails.
IndexedFrame AllocateIndexedFrame(unsigned width, unsigned height, int bitCount, unsigned flags);
