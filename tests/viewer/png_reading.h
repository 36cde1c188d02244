// Reading a PNG file back as RGBA, to check what the viewer wrote.
#pragma once

#include <optional>
#include <string>

#include "viewer/protocol/rgba_image.h"

namespace lumivue::client::testing {

// Nothing when the file is missing or not a PNG.
std::optional<RgbaImage> readPng(const std::string& path);

}  // namespace lumivue::client::testing
