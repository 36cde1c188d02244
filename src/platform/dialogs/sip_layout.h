// The keys of the soft input panel and where they lie: five rows of twelve
// columns spread over the panel's width.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/ui/window_types.h"

namespace device::dialogs {

inline constexpr int kSipColumns = 12;
inline constexpr int kSipRows = 5;
// At 96 dpi; the rows are these scaled to the device's DPI.
inline constexpr int kSipRowHeight = 16;
inline constexpr int kSipHeight = kSipRows * kSipRowHeight;

// The panel's height at the device's DPI.
int sipHeight();

struct SipKey {
  std::u16string_view label;    // as shown; letters in lower case
  std::uint8_t virtualKey = 0;  // VK_SHIFT: the panel's own shift, which holds for the next key
  bool shifted = false;         // typed with shift held, like ':'
  int row = 0;
  int column = 0;
  int columns = 1;
};

std::span<const SipKey> sipKeys();

// The key's rectangle on a panel `width` pixels wide, in panel coordinates.
RECT sipKeyRect(const SipKey& key, int width);
// The key under a point of a panel `width` pixels wide; null when none.
const SipKey* sipKeyAt(POINT point, int width);
// The key with the label; null when there is none.
const SipKey* sipKeyLabelled(std::u16string_view label);

}  // namespace device::dialogs
