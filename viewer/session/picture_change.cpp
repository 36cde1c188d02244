#include "viewer/session/picture_change.h"

#include <algorithm>

namespace lumivue::viewer {

void applyChange(const PictureChange& change, client::RgbaImage& picture) {
  if (picture.width != change.rows.width || picture.height != change.height) {
    picture.width = change.rows.width;
    picture.height = change.height;
    picture.pixels.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4, 0);
  }
  const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 4;
  std::copy(change.rows.pixels.begin(), change.rows.pixels.end(),
            picture.pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(change.top)));
}

}  // namespace lumivue::viewer
