// Decoder of the run/literal token stream that compressed frame replies use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace lumivue::client {

// Compression unit in bytes for a depth value: depth / 8 truncated toward
// zero, kept within 1..4 as the device's compressor keeps it.
int compressionUnit(int depth);

// Appends the expansion of `stream` to `out`. Each token is a big-endian signed
// 16-bit count c: c > 0 is a run of c units of `unit` bytes, c <= 0 a literal of
// -c bytes. Returns false (with `out` holding what decoded so far) when a token
// is cut short or a count lies outside -4098..4096.
bool decodeTokenStream(const std::uint8_t* stream, std::size_t length, int unit, std::vector<std::uint8_t>& out);

// As above, and also returns false before `out` would grow by more than
// `maxOutput` bytes: a run token of 4 bytes expands to as many as 16 KiB, so a
// hostile stream must not be expanded without a bound.
bool decodeTokenStream(const std::uint8_t* stream, std::size_t length, int unit, std::vector<std::uint8_t>& out,
                       std::size_t maxOutput);

// The number of bytes the stream expands to, without expanding it; nothing
// when decodeTokenStream with the same bound would return false.
std::optional<std::size_t> expandedLength(const std::uint8_t* stream, std::size_t length, int unit,
                                          std::size_t maxOutput);

// XORs the expansion of the stream into `target` in place, skipping runs of
// zeros: a difference applied without expanding it. The stream must be one
// expandedLength accepts, expanding to exactly target.size() bytes. Returns
// the bytes it changed, [begin, end); {0, 0} for none.
std::pair<std::size_t, std::size_t> xorTokenStream(const std::uint8_t* stream, std::size_t length, int unit,
                                                   std::span<std::uint8_t> target);

}  // namespace lumivue::client
