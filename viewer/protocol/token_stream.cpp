#include "viewer/protocol/token_stream.h"

#include <algorithm>
#include <limits>

namespace lumivue::client {

int compressionUnit(int depth) { return std::clamp(depth / 8, 1, 4); }

bool decodeTokenStream(const std::uint8_t* stream, std::size_t length, int unit, std::vector<std::uint8_t>& out) {
  return decodeTokenStream(stream, length, unit, out, std::numeric_limits<std::size_t>::max());
}

bool decodeTokenStream(const std::uint8_t* stream, std::size_t length, int unit, std::vector<std::uint8_t>& out,
                       std::size_t maxOutput) {
  if (unit < 1 || unit > 4) return false;
  const auto unitBytes = static_cast<std::size_t>(unit);
  std::size_t produced = 0;
  std::size_t pos = 0;
  while (pos < length) {
    if (length - pos < 2) return false;
    const auto count = static_cast<std::int16_t>(static_cast<std::uint16_t>((stream[pos] << 8) | stream[pos + 1]));
    pos += 2;
    if (count > 4096 || count < -4098) return false;
    if (count > 0) {
      if (length - pos < unitBytes) return false;
      const std::size_t bytes = static_cast<std::size_t>(count) * unitBytes;
      if (maxOutput - produced < bytes) return false;
      const std::uint8_t* value = stream + pos;
      // Most runs are of one byte value, the zeros of an unchanged area above all: filled at once.
      if (std::all_of(value, value + unit, [value](std::uint8_t byte) { return byte == *value; })) {
        out.insert(out.end(), bytes, *value);
      } else {
        for (int i = 0; i < count; ++i) out.insert(out.end(), value, value + unit);
      }
      pos += unitBytes;
      produced += bytes;
    } else {
      const auto bytes = static_cast<std::size_t>(-count);
      if (length - pos < bytes) return false;
      if (maxOutput - produced < bytes) return false;
      out.insert(out.end(), stream + pos, stream + pos + bytes);
      pos += bytes;
      produced += bytes;
    }
  }
  return true;
}

}  // namespace lumivue::client
