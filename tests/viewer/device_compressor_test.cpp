// The viewer's decoder reads back exactly what the device's compressor wrote.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "frame/compress.h"
#include "viewer/protocol/token_stream.h"

namespace lumivue::client {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes compress(const Bytes& input, int depth) {
  Bytes stream(2 * input.size() + 3);
  const int written = CompressFrame(input.data(), static_cast<int>(input.size()), stream.data(), depth);
  stream.resize(static_cast<std::size_t>(written));
  return stream;
}

// Inputs that reach every token shape: long runs, long literals, runs of
// whole pixels, runs cut by a partial last unit.
std::vector<Bytes> inputs() {
  std::vector<Bytes> all;
  all.push_back({0x5A});
  all.push_back(Bytes(10000, 0));
  Bytes noise(9001);
  std::uint32_t state = 12345;
  for (auto& b : noise) {
    state = state * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(state >> 16);
  }
  all.push_back(noise);
  Bytes mixed;
  for (int block = 0; block < 40; ++block) {
    mixed.insert(mixed.end(), static_cast<std::size_t>(block * 37 % 300 + 1), static_cast<std::uint8_t>(block));
    for (int i = 0; i < block * 11 % 50; ++i) mixed.push_back(static_cast<std::uint8_t>(i * 13 + block));
  }
  all.push_back(mixed);
  Bytes pixels;
  for (int i = 0; i < 5000; ++i) {
    const std::uint8_t pattern[] = {0x1F, 0x7C, 0xE0, 0x03};
    pixels.push_back(pattern[(i / 700) % 4]);
  }
  pixels.push_back(0x99);
  all.push_back(pixels);
  return all;
}

TEST(DeviceCompressor, RoundTripAtEveryUnit) {
  for (const int depth : {1, 4, 8, 16, 24, -24, 32}) {
    for (const Bytes& input : inputs()) {
      const Bytes stream = compress(input, depth);
      Bytes decoded;
      ASSERT_TRUE(decodeTokenStream(stream.data(), stream.size(), compressionUnit(depth), decoded, input.size()))
          << "depth " << depth << ", " << input.size() << " bytes";
      EXPECT_EQ(decoded, input) << "depth " << depth << ", " << input.size() << " bytes";
    }
  }
}

}  // namespace
}  // namespace lumivue::client
