// What changed in the picture since the window last drew: a band of whole
// rows. A key's echo changes a few rows of a large screen, and only those
// need decoding, handing over and drawing.
#pragma once

#include "viewer/protocol/rgba_image.h"

namespace lumivue::viewer {

struct PictureChange {
  int height = 0;          // the whole picture's; its width is rows.width
  int top = 0;             // where `rows` begins
  client::RgbaImage rows;  // the changed rows, top-down
};

// Puts the change into `picture`, which takes the change's size first when
// it has another (the band then holds every row).
void applyChange(const PictureChange& change, client::RgbaImage& picture);

}  // namespace lumivue::viewer
