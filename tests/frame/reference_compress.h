// The compressor's loop written out unit by unit, as slow and plain as it can
// be: the yardstick for the word-at-a-time CompressFrame.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

inline std::vector<std::uint8_t> ReferenceCompress(const std::vector<std::uint8_t>& in, int unit) {
  const int n = static_cast<int>(in.size());
  std::vector<std::uint8_t> out;
  if (n <= 0) return out;
  auto equal = [&](int p, int q) {
    return p + unit <= n && q + unit <= n &&
           std::memcmp(in.data() + p, in.data() + q, static_cast<std::size_t>(unit)) == 0;
  };
  auto putCount = [&](int count) {
    const auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(count));
    out.push_back(static_cast<std::uint8_t>(bits >> 8));
    out.push_back(static_cast<std::uint8_t>(bits));
  };
  auto putBytes = [&](int from, int count) { out.insert(out.end(), in.begin() + from, in.begin() + from + count); };

  int pos = 0;
  for (;;) {
    if (equal(pos, pos + unit)) {
      int k = 1;
      int p = pos + unit;
      while (p + unit < n && k < 4096 && equal(p, pos)) {
        ++k;
        p += unit;
      }
      putCount(k);
      putBytes(pos, unit);
      pos = p;
    } else {
      const std::size_t countAt = out.size();
      putCount(0);
      int c = 0;
      int p = pos;
      if (p + unit < n) {
        for (;;) {
          if (c >= 4096 || equal(p, p + unit)) break;
          putBytes(p, unit);
          c += unit;
          p += unit;
          if (p + unit >= n) break;
        }
      }
      const auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(-c));
      out[countAt] = static_cast<std::uint8_t>(bits >> 8);
      out[countAt + 1] = static_cast<std::uint8_t>(bits);
      pos = p;
    }
    if (pos + unit >= n) {
      putCount(-(n - pos));
      putBytes(pos, n - pos);
      return out;
    }
  }
}
