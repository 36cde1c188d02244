// The program's resources as the device's loader sees them: a table that the
// program installs once at start, and look-ups by id.
#pragma once

#include <span>

namespace device {

struct StringResource {
  unsigned id = 0;
  const char16_t* text = nullptr;
};

struct ResourceTable {
  std::span<const StringResource> strings;
};

// The table must outlive every look-up; installing again replaces it.
void installResources(const ResourceTable* table);

// Copies string `id` into `buffer`, cut to capacity - 1 characters and always
// terminated. Returns the number of characters copied, 0 when there is no such
// string (the buffer then holds empty text).
int loadString(unsigned id, char16_t* buffer, int capacity);

}  // namespace device
