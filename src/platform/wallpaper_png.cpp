#include <png.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/desktop.h"
#include "platform/screen.h"

namespace device {
namespace {

// Larger images are refused rather than decoded (3 bytes a pixel).
constexpr std::uint64_t kLargestImageBytes = 256ull << 20;

// Frees the decoder's state on every road out.
class PngReader {
 public:
  PngReader() {
    m_image.version = PNG_IMAGE_VERSION;
    m_image.opaque = nullptr;
  }
  ~PngReader() { png_image_free(&m_image); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  // Decodes to red, green, blue bytes, top row first.
  bool read(const std::string& path, std::vector<std::uint8_t>& rgb) {
    if (png_image_begin_read_from_file(&m_image, path.c_str()) == 0) return false;
    m_image.format = PNG_FORMAT_RGB;
    const std::uint64_t bytes = std::uint64_t{m_image.width} * m_image.height * 3;
    if (m_image.width == 0 || m_image.height == 0 || bytes > kLargestImageBytes) return false;
    rgb.resize(static_cast<std::size_t>(bytes));
    const auto rowStride = static_cast<png_int_32>(m_image.width * 3);
    return png_image_finish_read(&m_image, nullptr, rgb.data(), rowStride, nullptr) != 0;
  }

  unsigned width() const { return m_image.width; }
  unsigned height() const { return m_image.height; }

 private:
  png_image m_image{};
};

}  // namespace

bool loadWallpaperPng(const std::string& path) {
  PngReader reader;
  std::vector<std::uint8_t> rgb;
  if (!reader.read(path, rgb)) return false;

  Screen& display = screen();
  const std::uint64_t screenWidth = static_cast<std::uint64_t>(display.width());
  const std::uint64_t screenHeight = static_cast<std::uint64_t>(display.height());
  const std::uint64_t imageWidth = reader.width();
  const std::uint64_t imageHeight = reader.height();
  // Cover: the scale is the larger of the two ratios, so one side fits and
  // the other overhangs equally on both ends. Worked in fixed point as
  // screen pixel -> image pixel = pixel * numerator / denominator.
  const bool fitWidth = imageWidth * screenHeight <= imageHeight * screenWidth;
  const std::uint64_t numerator = fitWidth ? imageWidth : imageHeight;
  const std::uint64_t denominator = fitWidth ? screenWidth : screenHeight;
  const std::uint64_t offsetX = (imageWidth * denominator - screenWidth * numerator) / 2;
  const std::uint64_t offsetY = (imageHeight * denominator - screenHeight * numerator) / 2;

  std::vector<Rgb> pixels(static_cast<std::size_t>(screenWidth * screenHeight));
  for (std::uint64_t y = 0; y < screenHeight; ++y) {
    // Sample at pixel centres.
    const std::uint64_t sourceY =
        std::min(imageHeight - 1, (offsetY + y * numerator + numerator / 2) / denominator);
    for (std::uint64_t x = 0; x < screenWidth; ++x) {
      const std::uint64_t sourceX =
          std::min(imageWidth - 1, (offsetX + x * numerator + numerator / 2) / denominator);
      const std::uint8_t* p = &rgb[static_cast<std::size_t>((sourceY * imageWidth + sourceX) * 3)];
      pixels[static_cast<std::size_t>(y * screenWidth + x)] = {p[0], p[1], p[2]};
    }
  }
  display.writePixels(0, 0, display.width(), display.height(), pixels.data());
  return true;
}

}  // namespace device
