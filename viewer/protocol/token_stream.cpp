#include "viewer/protocol/token_stream.h"

#include <algorithm>
#include <limits>

namespace lumivue::client {

namespace {

// Reads the tokens in order: `run(value, bytes)` for a run of `bytes` bytes
// repeating the unit at `value`, `literal(data, bytes)` for a literal.
// False, before calling for it, at the first token that is cut short, out of
// range, or would take the expansion beyond `maxOutput` bytes.
template <typename Run, typename Literal>
bool walkTokens(const std::uint8_t* stream, std::size_t length, int unit, std::size_t maxOutput, Run run,
                Literal literal) {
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
      run(stream + pos, bytes);
      pos += unitBytes;
      produced += bytes;
    } else {
      const auto bytes = static_cast<std::size_t>(-count);
      if (length - pos < bytes) return false;
      if (maxOutput - produced < bytes) return false;
      literal(stream + pos, bytes);
      pos += bytes;
      produced += bytes;
    }
  }
  return true;
}

}  // namespace

int compressionUnit(int depth) { return std::clamp(depth / 8, 1, 4); }

bool decodeTokenStream(const std::uint8_t* stream, std::size_t length, int unit, std::vector<std::uint8_t>& out) {
  return decodeTokenStream(stream, length, unit, out, std::numeric_limits<std::size_t>::max());
}

bool decodeTokenStream(const std::uint8_t* stream, std::size_t length, int unit, std::vector<std::uint8_t>& out,
                       std::size_t maxOutput) {
  return walkTokens(
      stream, length, unit, maxOutput,
      [&](const std::uint8_t* value, std::size_t bytes) {
        const auto unitBytes = static_cast<std::size_t>(unit);
        // Most runs are of one byte value, the zeros of an unchanged area above all: filled at once.
        if (std::all_of(value, value + unit, [value](std::uint8_t byte) { return byte == *value; })) {
          out.insert(out.end(), bytes, *value);
        } else {
          for (std::size_t i = 0; i < bytes; i += unitBytes) out.insert(out.end(), value, value + unit);
        }
      },
      [&](const std::uint8_t* literal, std::size_t bytes) { out.insert(out.end(), literal, literal + bytes); });
}

std::optional<std::size_t> expandedLength(const std::uint8_t* stream, std::size_t length, int unit,
                                          std::size_t maxOutput) {
  std::size_t total = 0;
  const auto count = [&total](const std::uint8_t*, std::size_t bytes) { total += bytes; };
  if (!walkTokens(stream, length, unit, maxOutput, count, count)) return std::nullopt;
  return total;
}

std::pair<std::size_t, std::size_t> xorTokenStream(const std::uint8_t* stream, std::size_t length, int unit,
                                                   std::span<std::uint8_t> target) {
  std::size_t at = 0;
  std::size_t first = target.size();
  std::size_t last = 0;
  const auto changed = [&](std::size_t begin, std::size_t end) {
    first = std::min(first, begin);
    last = std::max(last, end);
  };
  walkTokens(
      stream, length, unit, target.size(),
      [&](const std::uint8_t* value, std::size_t bytes) {
        // A run of zeros, an unchanged area, is skipped.
        if (std::any_of(value, value + unit, [](std::uint8_t byte) { return byte != 0; })) {
          for (std::size_t i = 0; i < bytes; ++i) target[at + i] ^= value[i % static_cast<std::size_t>(unit)];
          changed(at, at + bytes);
        }
        at += bytes;
      },
      [&](const std::uint8_t* literal, std::size_t bytes) {
        for (std::size_t i = 0; i < bytes; ++i) {
          if (literal[i] == 0) continue;
          target[at + i] ^= literal[i];
          changed(at + i, at + i + 1);
        }
        at += bytes;
      });
  if (first >= last) return {0, 0};
  return {first, last};
}

}  // namespace lumivue::client
