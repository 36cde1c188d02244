// The program's resources as the device's loader sees them: a table that the
// program installs once at start, and look-ups by id.
#pragma once

#include <cstdint>
#include <span>

namespace device {

struct StringResource {
  unsigned id = 0;
  const char16_t* text = nullptr;
};

struct IconResource {
  unsigned id = 0;
  int width = 0;
  int height = 0;
  std::span<const std::uint32_t> argb;  // top row first, 0xAARRGGBB
};

struct ResourceTable {
  std::span<const StringResource> strings;
  std::span<const IconResource> icons;
};

// The table must outlive every look-up; installing again replaces it.
void installResources(const ResourceTable* table);

// Copies string `id` into `buffer`, cut to capacity - 1 characters and always
// terminated. Returns the number of characters copied, 0 when there is no such
// string (the buffer then holds empty text).
int loadString(unsigned id, char16_t* buffer, int capacity);

// The icon `id`, valid as long as the table; null when there is none.
const IconResource* loadIcon(unsigned id);

}  // namespace device

using HICON = const device::IconResource*;
