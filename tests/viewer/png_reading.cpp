#include "viewer/png_reading.h"

#include <png.h>

namespace lumivue::client::testing {

std::optional<RgbaImage> readPng(const std::string& path) {
  png_image control{};
  control.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&control, path.c_str())) return std::nullopt;
  control.format = PNG_FORMAT_RGBA;
  RgbaImage image;
  image.width = static_cast<int>(control.width);
  image.height = static_cast<int>(control.height);
  image.pixels.resize(PNG_IMAGE_SIZE(control));
  const bool read = png_image_finish_read(&control, nullptr, image.pixels.data(), 0, nullptr) != 0;
  png_image_free(&control);
  if (!read) return std::nullopt;
  return image;
}

}  // namespace lumivue::client::testing
