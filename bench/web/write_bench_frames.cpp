// Writes the frames the page's benchmarks decode and paint, as the device's
// own pipeline builds them for the synthetic desktop of screen_like.h: for
// each screen, the compressed whole frame a connection starts with and the
// compressed difference after a button-sized repaint (175x40), each as the
// reply's payload, and frames.json naming them with their requests.
// Usage: lumivue-web-bench-frames FOLDER
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/frame_pipeline.h"
#include "paint_screen_like.h"
#include "platform/core/memory.h"
#include "platform/gfx/screen.h"
#include "viewer/protocol/frame_request.h"
#include "viewer/protocol/request_encoding.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using lumivue::client::FrameRequest;

constexpr int kChangedWidth = 175;
constexpr int kChangedHeight = 40;

Bytes ask(const FrameRequest& request) {
  const Bytes encoded = lumivue::client::encodeFrameRequest(request);
  int length = 0;
  std::uint8_t* reply = nullptr;
  GetScreenFrame(device::screen(), 20, encoded.data() + 5, &length, &reply);
  Bytes payload(reply, reply + (reply != nullptr ? length : 0));
  device::memory::localFree(reply);
  return payload;
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string requestJson(const FrameRequest& request) {
  return "[" + std::to_string(request.nBitCount) + ", " + std::to_string(request.nOutputBits) + ", " +
         std::to_string(request.bCompress) + ", " + std::to_string(request.bDelta) + ", " +
         std::to_string(request.bNewReference) + "]";
}

std::string screen(const std::filesystem::path& folder, int width, int height, int bits) {
  bench::PaintScreenLike(width, height, bits);
  device::memory::heapFree(g_pPrevFrame);
  g_pPrevFrame = nullptr;
  g_cbPrevFrame = 0;
  const std::string name = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(bits);
  const FrameRequest whole{bits, 0, 1, 1, 1};
  const FrameRequest difference{bits, 0, 1, 1, 0};
  const Bytes wholeReply = ask(whole);
  device::screen().fillRect(width / 8, height / 4, kChangedWidth, kChangedHeight, 40, 128, 215);
  const Bytes buttonReply = ask(difference);
  if (wholeReply.empty() || buttonReply.empty()) throw std::runtime_error("the device sent no frame for " + name);
  writeFile(folder / (name + ".whole"), wholeReply);
  writeFile(folder / (name + ".button"), buttonReply);
  return "{\"name\": \"" + name + "\", \"width\": " + std::to_string(width) +
         ", \"height\": " + std::to_string(height) + ", \"whole\": {\"file\": \"" + name +
         ".whole\", \"request\": " + requestJson(whole) + "}, \"button\": {\"file\": \"" + name +
         ".button\", \"request\": " + requestJson(difference) + ", \"x\": " + std::to_string(width / 8) +
         ", \"y\": " + std::to_string(height / 4) + ", \"width\": " + std::to_string(kChangedWidth) +
         ", \"height\": " + std::to_string(kChangedHeight) + "}}";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: lumivue-web-bench-frames FOLDER\n";
    return 2;
  }
  try {
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const std::string screens = screen(folder, 240, 320, 16) + ",\n" + screen(folder, 1920, 1080, 32);
    std::ofstream(folder / "frames.json") << "{\"screens\": [\n" << screens << "\n]}\n";
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "lumivue-web-bench-frames: " << error.what() << "\n";
    return 1;
  }
}
