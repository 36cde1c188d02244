// Where the compressor reads its bytes from: a buffer as it stands, one known
// to be zero outside some spans, or the XOR difference of two frames taken
// while reading. Each gives the compressor bytes, 64-bit words and units at an
// offset, copies bytes into the stream, hears which bytes the stream has
// taken, and tells how many bytes ahead are zero without being read.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "frame/compress.h"

namespace compress_input {

inline std::uint64_t load64(const std::uint8_t* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The bytes to compress, read where they lie.
class PlainInput {
 public:
  explicit PlainInput(const std::uint8_t* bytes) : bytes_(bytes) {}

  std::uint8_t byte(std::size_t i) const { return bytes_[i]; }
  std::uint64_t word(std::size_t i) const { return load64(bytes_ + i); }
  // The U bytes from i, in memory order.
  template <std::size_t U>
  std::uint32_t unit(std::size_t i) const {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes_ + i, U);
    return value;
  }
  void copy(std::uint8_t* out, std::size_t i, std::size_t n) const { std::memcpy(out, bytes_ + i, n); }
  // Bytes [from, to) are in the stream now; `zeroRun` when they went as a run of zero units.
  void consumed(std::size_t /*from*/, std::size_t /*to*/, bool /*zeroRun*/) {}
  std::size_t knownZeroBytes(std::size_t /*at*/, std::size_t /*limit*/) const { return 0; }

 private:
  const std::uint8_t* bytes_;
};

// A buffer that is zero outside its live spans (ascending, disjoint): a
// stretch between spans is known to be zero without reading it.
class MostlyZeroInput : public PlainInput {
 public:
  MostlyZeroInput(const std::uint8_t* bytes, std::span<const ByteSpan> live) : PlainInput(bytes), live_(live) {}

  // Of the `limit` bytes from `at`, how many lead up to the next live span.
  std::size_t knownZeroBytes(std::size_t at, std::size_t limit) const {
    const auto next = std::partition_point(live_.begin(), live_.end(), [at](const ByteSpan& s) { return s.end <= at; });
    if (next == live_.end()) return limit;
    return next->begin <= at ? 0 : std::min(limit, next->begin - at);
  }

 private:
  std::span<const ByteSpan> live_;
};

// The XOR difference of a new frame and the stored one, computed as it is
// read and never written out. The store is brought up to date just behind
// the reader (which never looks back), and not at all where the difference
// is a run of zeros, since there the store already holds the new bytes.
class DifferenceInput {
 public:
  DifferenceInput(const std::uint8_t* fresh, std::uint8_t* store) : fresh_(fresh), store_(store) {}

  std::uint8_t byte(std::size_t i) const { return static_cast<std::uint8_t>(fresh_[i] ^ store_[i]); }
  std::uint64_t word(std::size_t i) const { return load64(fresh_ + i) ^ load64(store_ + i); }
  template <std::size_t U>
  std::uint32_t unit(std::size_t i) const {
    std::uint32_t fresh = 0;
    std::uint32_t stored = 0;
    std::memcpy(&fresh, fresh_ + i, U);
    std::memcpy(&stored, store_ + i, U);
    return fresh ^ stored;
  }
  void copy(std::uint8_t* out, std::size_t i, std::size_t n) const {
    std::size_t k = 0;
    for (; k + 8 <= n; k += 8) {
      const std::uint64_t difference = word(i + k);
      std::memcpy(out + k, &difference, 8);
    }
    for (; k < n; ++k) out[k] = byte(i + k);
  }
  void consumed(std::size_t from, std::size_t to, bool zeroRun) {
    if (zeroRun) return;
    // Until the first difference turns up, which is at once on a changed screen.
    if (!changed_) changed_ = std::memcmp(store_ + from, fresh_ + from, to - from) != 0;
    std::memcpy(store_ + from, fresh_ + from, to - from);
  }
  std::size_t knownZeroBytes(std::size_t /*at*/, std::size_t /*limit*/) const { return 0; }
  bool changed() const { return changed_; }

 private:
  const std::uint8_t* fresh_;
  std::uint8_t* store_;
  bool changed_ = false;
};

}  // namespace compress_input
