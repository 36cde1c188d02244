// Saving a decoded picture as a PNG file.
#pragma once

#include <string>

#include "viewer/protocol/rgba_image.h"

namespace lumivue::client {

// Writes the picture as an 8-bit RGBA PNG, replacing any file at `path`.
// Throws ClientError(File) when the picture is empty or the file cannot be written.
void writePng(const RgbaImage& image, const std::string& path);

}  // namespace lumivue::client
