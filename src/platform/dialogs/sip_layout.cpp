#include "platform/dialogs/sip_layout.h"

#include <array>

#include "platform/core/dpi.h"
#include "platform/ui/window_messages.h"

namespace device::dialogs {
namespace {

constexpr std::uint8_t kMinus = 0xBD, kPeriod = 0xBE, kSlash = 0xBF, kSemicolon = 0xBA, kComma = 0xBC;

// The digits and letters of a handheld's keyboard, and the symbols that host
// names, addresses and ports need.
constexpr std::array kKeys = {
    SipKey{u"1", '1', false, 0, 0, 1},
    SipKey{u"2", '2', false, 0, 1, 1},
    SipKey{u"3", '3', false, 0, 2, 1},
    SipKey{u"4", '4', false, 0, 3, 1},
    SipKey{u"5", '5', false, 0, 4, 1},
    SipKey{u"6", '6', false, 0, 5, 1},
    SipKey{u"7", '7', false, 0, 6, 1},
    SipKey{u"8", '8', false, 0, 7, 1},
    SipKey{u"9", '9', false, 0, 8, 1},
    SipKey{u"0", '0', false, 0, 9, 1},
    SipKey{u"-", kMinus, false, 0, 10, 1},
    SipKey{u"\u2190", VK_BACK, false, 0, 11, 1},

    SipKey{u"q", 'Q', false, 1, 0, 1},
    SipKey{u"w", 'W', false, 1, 1, 1},
    SipKey{u"e", 'E', false, 1, 2, 1},
    SipKey{u"r", 'R', false, 1, 3, 1},
    SipKey{u"t", 'T', false, 1, 4, 1},
    SipKey{u"y", 'Y', false, 1, 5, 1},
    SipKey{u"u", 'U', false, 1, 6, 1},
    SipKey{u"i", 'I', false, 1, 7, 1},
    SipKey{u"o", 'O', false, 1, 8, 1},
    SipKey{u"p", 'P', false, 1, 9, 1},
    SipKey{u".", kPeriod, false, 1, 10, 1},
    SipKey{u"/", kSlash, false, 1, 11, 1},

    SipKey{u"a", 'A', false, 2, 0, 1},
    SipKey{u"s", 'S', false, 2, 1, 1},
    SipKey{u"d", 'D', false, 2, 2, 1},
    SipKey{u"f", 'F', false, 2, 3, 1},
    SipKey{u"g", 'G', false, 2, 4, 1},
    SipKey{u"h", 'H', false, 2, 5, 1},
    SipKey{u"j", 'J', false, 2, 6, 1},
    SipKey{u"k", 'K', false, 2, 7, 1},
    SipKey{u"l", 'L', false, 2, 8, 1},
    SipKey{u":", kSemicolon, true, 2, 9, 1},
    SipKey{u"\u21B5", VK_RETURN, false, 2, 10, 2},

    SipKey{u"\u21E7", VK_SHIFT, false, 3, 0, 2},
    SipKey{u"z", 'Z', false, 3, 2, 1},
    SipKey{u"x", 'X', false, 3, 3, 1},
    SipKey{u"c", 'C', false, 3, 4, 1},
    SipKey{u"v", 'V', false, 3, 5, 1},
    SipKey{u"b", 'B', false, 3, 6, 1},
    SipKey{u"n", 'N', false, 3, 7, 1},
    SipKey{u"m", 'M', false, 3, 8, 1},
    SipKey{u", ", kComma, false, 3, 9},
    SipKey{u"_", kMinus, true, 3, 10, 1},
    SipKey{u"@", '2', true, 3, 11, 1},

    SipKey{u"space", VK_SPACE, false, 4, 0, 12},
};

}  // namespace

std::span<const SipKey> sipKeys() { return kKeys; }

int sipHeight() { return kSipRows * atDeviceDpi(kSipRowHeight); }

RECT sipKeyRect(const SipKey& key, int width) {
  const int rowHeight = atDeviceDpi(kSipRowHeight);
  return {key.column * width / kSipColumns, key.row * rowHeight, (key.column + key.columns) * width / kSipColumns,
          (key.row + 1) * rowHeight};
}

const SipKey* sipKeyAt(POINT point, int width) {
  for (const SipKey& key : kKeys) {
    const RECT r = sipKeyRect(key, width);
    if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) return &key;
  }
  return nullptr;
}

const SipKey* sipKeyLabelled(std::u16string_view label) {
  for (const SipKey& key : kKeys) {
    if (key.label == label) return &key;
  }
  return nullptr;
}

}  // namespace device::dialogs
