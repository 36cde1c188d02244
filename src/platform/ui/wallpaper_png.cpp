#include "platform/ui/wallpaper_png.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gfx/screen.h"

namespace device {
namespace {

// Larger images are refused rather than decoded (3 bytes a pixel).
constexpr std::uint64_t kLargestImageBytes = 256ull << 20;

// The file's first bytes tell a PNG image from anything else, before the
// decoder's less telling messages.
bool looksLikePng(const std::string& path, std::string& why) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    why = std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  char signature[8] = {};
  file.read(signature, sizeof signature);
  if (file.gcount() != sizeof signature ||
      png_sig_cmp(reinterpret_cast<png_const_bytep>(signature), 0, sizeof signature) != 0) {
    why = "not a PNG image";
    return false;
  }
  return true;
}

// Frees the decoder's state on every way out.
class PngReader {
 public:
  PngReader() {
    m_image.version = PNG_IMAGE_VERSION;
    m_image.opaque = nullptr;
  }
  ~PngReader() { png_image_free(&m_image); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  // Decodes to red, green, blue bytes, top row first; `why` says what failed.
  bool read(const std::string& path, std::vector<std::uint8_t>& rgb, std::string& why) {
    if (!looksLikePng(path, why)) return false;
    if (png_image_begin_read_from_file(&m_image, path.c_str()) == 0) {
      why = std::string("truncated or damaged: ") + m_image.message;
      return false;
    }
    m_image.format = PNG_FORMAT_RGB;
    const std::uint64_t bytes = std::uint64_t{m_image.width} * m_image.height * 3;
    if (m_image.width == 0 || m_image.height == 0 || bytes > kLargestImageBytes) {
      why = "too large: " + std::to_string(m_image.width) + "x" + std::to_string(m_image.height) + " pixels, at most " +
            std::to_string(kLargestImageBytes / 3 / 1'000'000) + " megapixels";
      return false;
    }
    rgb.resize(static_cast<std::size_t>(bytes));
    const auto rowStride = static_cast<png_int_32>(m_image.width * 3);
    if (png_image_finish_read(&m_image, nullptr, rgb.data(), rowStride, nullptr) == 0) {
      why = std::string("truncated or damaged: ") + m_image.message;
      return false;
    }
    return true;
  }

  unsigned width() const { return m_image.width; }
  unsigned height() const { return m_image.height; }

 private:
  png_image m_image{};
};

}  // namespace

bool loadWallpaperPng(const std::string& path, std::string* why) {
  PngReader reader;
  std::vector<std::uint8_t> rgb;
  std::string reason;
  if (!reader.read(path, rgb, reason)) {
    if (why != nullptr) *why = reason;
    return false;
  }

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
    const std::uint64_t sourceY = std::min(imageHeight - 1, (offsetY + y * numerator + numerator / 2) / denominator);
    for (std::uint64_t x = 0; x < screenWidth; ++x) {
      const std::uint64_t sourceX = std::min(imageWidth - 1, (offsetX + x * numerator + numerator / 2) / denominator);
      const std::uint8_t* p = &rgb[static_cast<std::size_t>((sourceY * imageWidth + sourceX) * 3)];
      pixels[static_cast<std::size_t>(y * screenWidth + x)] = {p[0], p[1], p[2]};
    }
  }
  display.writePixels(0, 0, display.width(), display.height(), pixels.data());
  return true;
}

}  // namespace device
