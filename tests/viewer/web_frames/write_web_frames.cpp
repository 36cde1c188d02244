// Writes frames the device's own pipeline builds, for the page's decoder
// tests under Node: for each depth, the request bytes, the reply as it
// travels (length and payload) and the RGBA the desktop viewer's decoder
// reads from the screen at that moment. Usage: write_web_frames FOLDER
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "frame/frame_pipeline.h"
#include "platform/core/memory.h"
#include "platform/gfx/screen.h"
#include "viewer/protocol/absolute_position.h"
#include "viewer/protocol/frame_decoder.h"
#include "viewer/protocol/frame_state.h"
#include "viewer/protocol/input_builders.h"
#include "viewer/protocol/request_encoding.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using lumivue::client::FrameRequest;
using lumivue::client::FrameUpdate;

// An odd width, so that every depth pads its rows.
constexpr int kWidth = 37;
constexpr int kHeight = 23;

struct Depth {
  int bits;
  int outputBits;
};

constexpr Depth kDepths[] = {{16, 0}, {32, 0}, {24, 24}, {24, -24}, {8, 0},  {4, 0},  {1, 0},   {8, -1},
                             {4, -1}, {1, -1}, {24, 8},  {24, 4},   {24, 2}, {24, 1}, {24, -8}, {24, -2}};

Bytes ask(const FrameRequest& request) {
  const Bytes encoded = lumivue::client::encodeFrameRequest(request);
  int length = 0;
  std::uint8_t* reply = nullptr;
  GetScreenFrame(device::screen(), 20, encoded.data() + 5, &length, &reply);
  Bytes payload(reply, reply + (reply != nullptr ? length : 0));
  device::memory::localFree(reply);
  return payload;
}

// Colour bars, a grey ramp and a colour ramp: every colour table and
// reduction has something to choose between.
void drawScene() {
  device::initScreen({kWidth, kHeight, 16});
  device::Screen& screen = device::screen();
  screen.fillRect(0, 0, kWidth, kHeight, 255, 255, 255);
  const std::uint8_t bars[][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},     {255, 255, 0},
                                  {0, 255, 255}, {255, 0, 255}, {128, 128, 128}, {0, 0, 0}};
  for (int i = 0; i < 8; ++i) screen.fillRect(i * 4, 0, 4, 8, bars[i][0], bars[i][1], bars[i][2]);
  for (int x = 0; x < kWidth; ++x) {
    const auto level = static_cast<std::uint8_t>(x * 255 / (kWidth - 1));
    for (int y = 8; y < 14; ++y) screen.setPixel(x, y, level, level, level);
    for (int y = 14; y < 20; ++y) screen.setPixel(x, y, level, static_cast<std::uint8_t>(255 - level), 96);
  }
}

void changeScene() {
  device::screen().fillRect(5, 3, 11, 9, 0, 0, 0);
  device::screen().fillRect(30, 18, 7, 5, 200, 40, 10);
}

std::string updateName(FrameUpdate update) {
  switch (update) {
    case FrameUpdate::Unchanged: return "unchanged";
    case FrameUpdate::Whole: return "whole";
    default: return "difference";
  }
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

Bytes onTheWire(const Bytes& payload) {
  const auto length = static_cast<std::uint32_t>(payload.size());
  Bytes wire{static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
             static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
  wire.insert(wire.end(), payload.begin(), payload.end());
  return wire;
}

class SequenceWriter {
 public:
  SequenceWriter(std::filesystem::path folder, std::string name) : folder_(std::move(folder)), name_(std::move(name)) {}

  // One request answered by the device, and what the screen shows after it.
  std::string step(const FrameRequest& request) {
    const Bytes reply = ask(request);
    const FrameUpdate update = state_.apply(request, reply);
    const auto image = lumivue::client::decodeFrame(ask(FrameRequest{request.nBitCount, request.nOutputBits}));
    const std::string stem = name_ + "." + std::to_string(steps_++);
    writeFile(folder_ / (stem + ".request"), lumivue::client::encodeFrameRequest(request));
    writeFile(folder_ / (stem + ".reply"), onTheWire(reply));
    writeFile(folder_ / (stem + ".rgba"), image.pixels);
    return "{\"stem\": \"" + stem + "\", \"request\": [" + std::to_string(request.nBitCount) + ", " +
           std::to_string(request.nOutputBits) + ", " + std::to_string(request.bCompress) + ", " +
           std::to_string(request.bDelta) + ", " + std::to_string(request.bNewReference) + "], \"update\": \"" +
           updateName(update) + "\", \"width\": " + std::to_string(image.width) +
           ", \"height\": " + std::to_string(image.height) + "}";
  }

 private:
  std::filesystem::path folder_;
  std::string name_;
  lumivue::client::FrameState state_;
  int steps_ = 0;
};

std::string sequence(const std::filesystem::path& folder, const Depth& depth, bool compress) {
  drawScene();
  // The device's stored frame outlives connections; start from none.
  device::memory::heapFree(g_pPrevFrame);
  g_pPrevFrame = nullptr;
  g_cbPrevFrame = 0;
  const int c = compress ? 1 : 0;
  const std::string name =
      "bits" + std::to_string(depth.bits) + "_out" + std::to_string(depth.outputBits) + (compress ? "_compressed" : "");
  SequenceWriter writer(folder, name);
  std::string steps = writer.step({depth.bits, depth.outputBits, c, 1, 1});
  changeScene();
  steps += ", " + writer.step({depth.bits, depth.outputBits, c, 1, 0});
  steps += ", " + writer.step({depth.bits, depth.outputBits, c, 1, 0});
  steps += ", " + writer.step({depth.bits, depth.outputBits, c, 0, 0});
  return "{\"name\": \"" + name + "\", \"steps\": [" + steps + "]}";
}

// The events that type each character, as bytes, and absolute positions:
// the page's input must travel as the desktop viewer's does.
std::string inputCases() {
  static const char hex[] = "0123456789abcdef";
  std::string typing;
  for (const char32_t character : {U'a', U'Z', U'7', U'!', U';', U'"', U'~', U' ', U'\n', U'\r', U'\t', U'\u00e9',
                                   U'\u00fc', U'\u07ff', U'\u0800', U'\u20ac', U'\U0001F600', U'\u0001'}) {
    std::string bytes;
    for (const auto& event : lumivue::client::eventsToType(character)) {
      for (const std::uint8_t byte : lumivue::client::encodeInputEvent(event)) {
        bytes += hex[byte >> 4];
        bytes += hex[byte & 15];
      }
    }
    typing += std::string(typing.empty() ? "" : ", ") + "[" + std::to_string(static_cast<std::uint32_t>(character)) +
              ", \"" + bytes + "\"]";
  }
  std::string axes;
  for (const auto& [pixel, length] :
       {std::pair{0, 240}, {239, 240}, {120, 240}, {-5, 320}, {400, 320}, {0, 1}, {3, 7}, {0, 0}, {32767, 32768}}) {
    axes += std::string(axes.empty() ? "" : ", ") + "[" + std::to_string(pixel) + ", " + std::to_string(length) + ", " +
            std::to_string(lumivue::client::absoluteAxis(pixel, length)) + "]";
  }
  return "{\"typing\": [" + typing + "], \"axes\": [" + axes + "]}\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write_web_frames FOLDER\n";
    return 2;
  }
  try {
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    std::string manifest = "{\"sequences\": [\n";
    bool first = true;
    for (const Depth& depth : kDepths) {
      for (const bool compress : {false, true}) {
        manifest += (first ? "" : ",\n") + sequence(folder, depth, compress);
        first = false;
      }
    }
    manifest += "\n]}\n";
    std::ofstream(folder / "manifest.json") << manifest;
    std::ofstream(folder / "input.json") << inputCases();
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "write_web_frames: " << error.what() << "\n";
    return 1;
  }
}
