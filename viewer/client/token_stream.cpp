#include "client/token_stream.h"

namespace lumivue::client {

int compressionUnit(int depth) {
  const int unit = depth / 8;
  return unit < 1 ? 1 : unit;
}

bool decodeTokenStream(const std::uint8_t* stream, std::size_t length, int unit,
                       std::vector<std::uint8_t>& out) {
  if (unit < 1 || unit > 4) return false;
  std::size_t pos = 0;
  while (pos < length) {
    if (length - pos < 2) return false;
    const auto count = static_cast<std::int16_t>(static_cast<std::uint16_t>((stream[pos] << 8) | stream[pos + 1]));
    pos += 2;
    if (count > 4096 || count < -4098) return false;
    if (count > 0) {
      if (length - pos < static_cast<std::size_t>(unit)) return false;
      for (int i = 0; i < count; ++i) out.insert(out.end(), stream + pos, stream + pos + unit);
      pos += static_cast<std::size_t>(unit);
    } else {
      const auto bytes = static_cast<std::size_t>(-count);
      if (length - pos < bytes) return false;
      out.insert(out.end(), stream + pos, stream + pos + bytes);
      pos += bytes;
    }
  }
  return true;
}

}  // namespace lumivue::client
