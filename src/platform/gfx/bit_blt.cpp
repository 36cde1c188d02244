#include "platform/gfx/bit_blt.h"

#include <algorithm>
#include <optional>

#include "platform/gfx/row_copier.h"

namespace device::gdi {
namespace {

struct Transfer {
  std::int64_t targetX, targetY, sourceX, sourceY, width, height;
};

// Trims the rectangle to what lies inside both surfaces. 64-bit so that no
// position or size a caller passes can overflow.
Transfer clipTransfer(Transfer t, const PixelView& target, const PixelView& source) {
  const auto trimStart = [](std::int64_t& a, std::int64_t& b, std::int64_t& length) {
    const std::int64_t cut = std::max<std::int64_t>({0, -a, -b});
    a += cut;
    b += cut;
    length -= cut;
  };
  trimStart(t.targetX, t.sourceX, t.width);
  trimStart(t.targetY, t.sourceY, t.height);
  t.width = std::min({t.width, std::int64_t{target.width} - t.targetX, std::int64_t{source.width} - t.sourceX});
  t.height = std::min({t.height, std::int64_t{target.height} - t.targetY, std::int64_t{source.height} - t.sourceY});
  return t;
}

}  // namespace

bool bitBlt(DeviceContext& destination, int x, int y, int width, int height, DeviceContext& source, int sourceX,
            int sourceY, std::uint32_t rasterOperation) {
  if (rasterOperation != SRCCOPY || width < 0 || height < 0) return false;
  Surface& targetSurface = destination.surface();
  Surface& sourceSurface = source.surface();
  const bool sameSurface = &targetSurface == &sourceSurface;

  SurfaceLock targetLock(targetSurface, Access::write);
  std::optional<SurfaceLock> sourceLock;
  if (!sameSurface) sourceLock.emplace(sourceSurface, Access::read);
  const PixelView& target = targetLock.view();
  const PixelView& from = sameSurface ? target : sourceLock->view();

  const Transfer t = clipTransfer({x, y, sourceX, sourceY, width, height}, target, from);
  if (t.width <= 0 || t.height <= 0) return true;

  RowCopier copier(from, target, static_cast<int>(t.width), sameSurface);
  // Within one surface, a copy downwards must start at the bottom so that no
  // row is overwritten before it is read.
  const bool upwards = sameSurface && t.targetY > t.sourceY;
  for (std::int64_t i = 0; i < t.height; ++i) {
    const std::int64_t row = upwards ? t.height - 1 - i : i;
    copier.copy(from.row(static_cast<int>(t.sourceY + row)), static_cast<int>(t.sourceX),
                target.row(static_cast<int>(t.targetY + row)), static_cast<int>(t.targetX));
  }
  return true;
}

}  // namespace device::gdi
