// Values of the device's graphics interface and the base of its objects.
#pragma once

#include <cstdint>

namespace device::gdi {

// deviceCaps indexes
inline constexpr int BITSPIXEL = 12;
inline constexpr int RASTERCAPS = 38;
inline constexpr int SIZEPALETTE = 104;

// RASTERCAPS bits
inline constexpr int RC_BITBLT = 0x0001;
inline constexpr int RC_PALETTE = 0x0100;

inline constexpr std::uint32_t SRCCOPY = 0x00CC0020;
inline constexpr unsigned DIB_RGB_COLORS = 0;

// Device contexts and bitmaps; every live one is counted so that a caller can
// check that it gave back everything it obtained.
class GdiObject {
 public:
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  virtual ~GdiObject();

 protected:
  GdiObject();
};

int liveObjectCount();

}  // namespace device::gdi
