#include "frame/compress.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "frame/compress_input.h"

namespace {

using compress_input::DifferenceInput;
using compress_input::MostlyZeroInput;
using compress_input::PlainInput;

constexpr std::size_t kMaxRunUnits = 4096;
// A literal takes another unit while it holds fewer than this many bytes, so
// with 3-byte units it ends at 4098.
constexpr std::size_t kLiteralLimit = 4096;
constexpr std::size_t kMaxUnit = 4;

template <std::size_t U>
constexpr std::size_t kLiteralUnits = (kLiteralLimit - 1) / U + 1;

template <std::size_t U, typename Input>
void putUnit(std::uint8_t* out, const Input& in, std::size_t i) {
  const std::uint32_t value = in.template unit<U>(i);
  std::memcpy(out, &value, U);
}

// Bit 7 of every byte of x that is zero, and no other bit (no carries cross bytes).
std::uint64_t zeroBytes(std::uint64_t x) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  return ~(((x & kLow7) + kLow7) | x) & ~kLow7;
}

// Bit 7 of the first byte of every unit that starts at a multiple of U and
// lies wholly inside a 64-bit word.
template <std::size_t U>
constexpr std::uint64_t unitStarts() {
  std::uint64_t starts = 0;
  for (std::size_t byte = 0; byte + U <= 8; byte += U) starts |= 0x80ULL << (8 * byte);
  return starts;
}

// Flags the units of x (as laid out by unitStarts) whose bytes are all zero.
template <std::size_t U>
std::uint64_t zeroUnits(std::uint64_t x) {
  const std::uint64_t zero = zeroBytes(x);
  std::uint64_t all = zero;
  for (std::size_t k = 1; k < U; ++k) all &= zero >> (8 * k);
  return all & unitStarts<U>();
}

// Whether the unit at i equals the one after it.
template <std::size_t U, typename Input>
bool repeats(const Input& in, std::size_t i) {
  return in.template unit<U>(i) == in.template unit<U>(i + U);
}

// Length of the prefix of the `limit` bytes from `at` where in[i] == in[i + U]:
// every unit in it equals the unit before it. Reads [at, at + limit + U). Long
// stretches are checked 64 bytes at a time in a loop the compiler turns into
// vector code.
template <std::size_t U, typename Input>
std::size_t repeatingBytes(const Input& in, std::size_t at, std::size_t limit) {
  std::size_t i = 0;
  // Most stretches on a screen are short: settle those with one word before
  // looking at 64 bytes at a time.
  if (limit >= 8) {
    const std::uint64_t diff = in.word(at) ^ in.word(at + U);
    if (diff != 0) return static_cast<std::size_t>(std::countr_zero(diff)) / 8;
    i = 8;
  }
  for (; i + 64 <= limit; i += 64) {
    std::uint8_t acc = 0;
    for (std::size_t k = 0; k < 64; ++k)
      acc |= static_cast<std::uint8_t>(in.byte(at + i + k) ^ in.byte(at + i + k + U));
    if (acc != 0) break;
  }
  for (; i + 8 <= limit; i += 8) {
    const std::uint64_t diff = in.word(at + i) ^ in.word(at + i + U);
    if (diff != 0) return i + static_cast<std::size_t>(std::countr_zero(diff)) / 8;
  }
  while (i < limit && in.byte(at + i) == in.byte(at + i + U)) ++i;
  return i;
}

// Number of zero bytes among the `limit` bytes from `at` before the first
// that is not zero. For a stretch that starts with a zero unit this is what
// repeatingBytes gives from the unit before, with half the reading: a
// difference is mostly such stretches.
template <typename Input>
std::size_t leadingZeroBytes(const Input& in, std::size_t at, std::size_t limit) {
  std::size_t i = in.knownZeroBytes(at, limit);
  // Blocks of 256 bytes: the compiler turns the inner loop into vector code,
  // and folding the vector into one byte costs little once a block.
  for (; i + 256 <= limit; i += 256) {
    std::uint8_t acc = 0;
    for (std::size_t k = 0; k < 256; ++k) acc |= in.byte(at + i + k);
    if (acc != 0) break;
  }
  for (; i + 8 <= limit; i += 8) {
    const std::uint64_t word = in.word(at + i);
    if (word != 0) return i + static_cast<std::size_t>(std::countr_zero(word)) / 8;
  }
  while (i < limit && in.byte(at + i) == 0) ++i;
  return i;
}

// Index of the first of `units` units from `at` that equals the unit after
// it, or `units` when none does. Reads [at, at + (units + 1) * U).
template <std::size_t U, typename Input>
std::size_t firstRepeatedUnit(const Input& in, std::size_t at, std::size_t units) {
  constexpr std::size_t kUnitsPerWord = 8 / U;
  const std::size_t bytes = units * U;
  auto hitsAt = [&](std::size_t unit) { return zeroUnits<U>(in.word(at + unit * U) ^ in.word(at + unit * U + U)); };
  std::size_t i = 0;
  // Literals between runs are mostly a unit or two long: one word first.
  if (bytes >= 8) {
    const std::uint64_t hits = hitsAt(0);
    if (hits != 0) return static_cast<std::size_t>(std::countr_zero(hits)) / 8 / U;
    i = kUnitsPerWord;
  }
  for (; i * U + 4 * 8 <= bytes; i += 4 * kUnitsPerWord) {
    const std::uint64_t hits =
        hitsAt(i) | hitsAt(i + kUnitsPerWord) | hitsAt(i + 2 * kUnitsPerWord) | hitsAt(i + 3 * kUnitsPerWord);
    if (hits != 0) break;
  }
  for (; i * U + 8 <= bytes; i += kUnitsPerWord) {
    const std::uint64_t hits = hitsAt(i);
    if (hits != 0) return i + static_cast<std::size_t>(std::countr_zero(hits)) / 8 / U;
  }
  for (; i < units; ++i) {
    if (repeats<U>(in, at + i * U)) return i;
  }
  return units;
}

std::uint8_t* putCount(std::uint8_t* out, std::size_t magnitude, bool literal) {
  const auto count = static_cast<std::int16_t>(literal ? -static_cast<int>(magnitude) : static_cast<int>(magnitude));
  const auto bits = static_cast<std::uint16_t>(count);
  out[0] = static_cast<std::uint8_t>(bits >> 8);
  out[1] = static_cast<std::uint8_t>(bits & 0xFF);
  return out + 2;
}

// A literal of whole units. Screens are full of one-unit literals between
// short runs; fixed-size moves copy those without a call.
template <std::size_t U, typename Input>
std::uint8_t* putUnits(std::uint8_t* out, const Input& in, std::size_t at, std::size_t count) {
  out = putCount(out, count * U, true);
  if (count > 2) {
    in.copy(out, at, count * U);
    return out + count * U;
  }
  for (std::size_t i = 0; i < count; ++i, out += U) putUnit<U>(out, in, at + i * U);
  return out;
}

// Same tokens as comparing unit by unit, with each stretch measured a word at
// a time. Only units followed by at least one more input byte join a run or a
// literal; the last 1 to U bytes always form the closing literal.
template <std::size_t U, typename Input>
std::size_t compressUnits(Input& in, std::size_t n, std::uint8_t* out) {
  std::uint8_t* o = out;
  std::size_t pos = 0;
  for (;;) {
    // Units from pos on that have at least one input byte after them.
    const std::size_t open = (n - 1 - pos) / U;
    if (pos + 2 * U <= n && repeats<U>(in, pos)) {
      const std::size_t followers = std::min(open - 1, kMaxRunUnits - 1);
      const bool zeroRun = in.template unit<U>(pos) == 0;
      const std::size_t same =
          zeroRun ? leadingZeroBytes(in, pos + U, followers * U) : repeatingBytes<U>(in, pos, followers * U);
      const std::size_t run = 1 + same / U;
      o = putCount(o, run, false);
      putUnit<U>(o, in, pos);
      in.consumed(pos, pos + run * U, zeroRun);
      o += U;
      pos += run * U;
    } else {
      // A unit whose successor reaches past the end never starts a run.
      const std::size_t whole = (n - pos) / U;
      const std::size_t comparable = whole >= 2 ? whole - 1 : 0;
      const std::size_t limit = std::min(open, kLiteralUnits<U>);
      const std::size_t searched = std::min(limit, comparable);
      const std::size_t repeat = firstRepeatedUnit<U>(in, pos, searched);
      const std::size_t units = repeat < searched ? repeat : limit;
      o = putUnits<U>(o, in, pos, units);
      in.consumed(pos, pos + units * U, false);
      pos += units * U;
    }
    if (pos + U >= n) {
      o = putCount(o, n - pos, true);
      in.copy(o, pos, n - pos);
      in.consumed(pos, n, false);
      o += n - pos;
      return static_cast<std::size_t>(o - out);
    }
  }
}

template <typename Input>
int compressInput(Input& input, int n, std::uint8_t* output, int depth) {
  if (n <= 0) return 0;
  const auto length = static_cast<std::size_t>(n);
  const int unit = std::clamp(depth / 8, 1, static_cast<int>(kMaxUnit));
  std::size_t written = 0;
  switch (unit) {
    case 1: written = compressUnits<1>(input, length, output); break;
    case 2: written = compressUnits<2>(input, length, output); break;
    case 3: written = compressUnits<3>(input, length, output); break;
    default: written = compressUnits<4>(input, length, output); break;
  }
  return static_cast<int>(written);
}

}  // namespace

int CompressFrame(const std::uint8_t* input, int n, std::uint8_t* output, int depth) {
  PlainInput plain(input);
  return compressInput(plain, n, output, depth);
}

int CompressMostlyZero(const std::uint8_t* input, int n, std::span<const ByteSpan> live, std::uint8_t* output,
                       int depth) {
  MostlyZeroInput mostlyZero(input, live);
  return compressInput(mostlyZero, n, output, depth);
}

int CompressDifference(const std::uint8_t* fresh, std::uint8_t* store, int n, std::uint8_t* output, int depth,
                       bool* changed) {
  DifferenceInput difference(fresh, store);
  const int written = compressInput(difference, n, output, depth);
  *changed = difference.changed();
  return written;
}
