#include "viewer/protocol/png_writer.h"

#include <png.h>

#include "viewer/protocol/error.h"

namespace lumivue::client {

void writePng(const RgbaImage& image, const std::string& path) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    throw ClientError(ErrorKind::File, "cannot write " + path + ": the picture is empty or inconsistent");
  }
  // The simplified API reports failures through the control structure and
  // needs no setjmp in this code.
  png_image control{};
  control.version = PNG_IMAGE_VERSION;
  control.width = static_cast<png_uint_32>(image.width);
  control.height = static_cast<png_uint_32>(image.height);
  control.format = PNG_FORMAT_RGBA;
  const int ok = png_image_write_to_file(&control, path.c_str(), 0, image.pixels.data(), 0, nullptr);
  const std::string message = control.message;
  png_image_free(&control);
  if (!ok) throw ClientError(ErrorKind::File, "cannot write " + path + ": " + message);
}

}  // namespace lumivue::client
