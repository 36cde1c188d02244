#include "viewer/protocol/token_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace lumivue::client {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes repeat(std::size_t n, std::uint8_t value) { return Bytes(n, value); }

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(CompressionUnit, FromDepth) {
  struct Case {
    int depth;
    int unit;
  };
  for (const Case c : {Case{1, 1}, Case{4, 1}, Case{8, 1}, Case{16, 2}, Case{24, 3}, Case{32, 4}, Case{2, 1},
                       Case{-24, 1}, Case{-8, 1}, Case{0, 1}, Case{40, 4}, Case{97, 4}}) {
    EXPECT_EQ(compressionUnit(c.depth), c.unit) << c.depth;
  }
}

// Streams the device produces, with the bytes they stand for.
struct DeviceStream {
  const char* name;
  int unit;
  Bytes stream;
  Bytes expected;
};

std::vector<DeviceStream> deviceStreams() {
  Bytes sparse(92, 0);
  sparse[60] = 1;
  sparse[61] = 2;
  sparse[62] = 3;
  sparse[63] = 4;
  const DeviceStream cases[] = {
      {"run then tail", 1, {0x00, 0x02, 0x41, 0xFF, 0xFF, 0x42}, {0x41, 0x41, 0x42}},
      {"run, two tails",
       1,
       {0x00, 0x05, 0x41, 0xFF, 0xFF, 0x42, 0xFF, 0xFF, 0x43},
       {0x41, 0x41, 0x41, 0x41, 0x41, 0x42, 0x43}},
      {"run, literal, tail",
       1,
       {0x00, 0x0A, 0x00, 0xFF, 0xFE, 0x01, 0x02, 0xFF, 0xFF, 0x03},
       concat({repeat(10, 0), {1, 2, 3}})},
      {"three-byte run",
       3,
       {0x00, 0x03, 0x41, 0x42, 0x43, 0xFF, 0xFD, 0x44, 0x45, 0x46},
       {0x41, 0x42, 0x43, 0x41, 0x42, 0x43, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46}},
      {"empty literal first", 1, {0x00, 0x00, 0xFF, 0xFF, 0x5A}, {0x5A}},
      {"runs of 4096", 1, {0x10, 0x00, 0x00, 0x10, 0x00, 0x00, 0x07, 0x0F, 0x00, 0xFF, 0xFF, 0x00}, repeat(10000, 0)},
      {"long three-byte run", 3, {0x0D, 0x05, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00}, repeat(10000, 0)},
      {"partial unit tail", 3, {0xFF, 0xFD, 0x41, 0x41, 0x41, 0xFF, 0xFE, 0x41, 0x41}, repeat(5, 0x41)},
      {"sparse",
       3,
       {0x00, 0x14, 0x00, 0x00, 0x00, 0xFF, 0xFA, 0x01, 0x02, 0x03, 0x04,
        0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0xFF, 0xFE, 0x00, 0x00},
       sparse},
      {"two-byte run", 2, {0x00, 0x03, 0x1F, 0x7C, 0xFF, 0xFE, 0x00, 0x00}, {0x1F, 0x7C, 0x1F, 0x7C, 0x1F, 0x7C, 0, 0}},
      {"empty stream", 4, {}, {}},
  };
  return {std::begin(cases), std::end(cases)};
}

TEST(TokenStream, DecodesDeviceStreams) {
  for (const DeviceStream& c : deviceStreams()) {
    Bytes out;
    ASSERT_TRUE(decodeTokenStream(c.stream.data(), c.stream.size(), c.unit, out)) << c.name;
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

// A difference applied where it lands, as decoding then XORing would: its
// length known first, zero runs skipped, and the bytes it changed reported.
TEST(TokenStream, XorsInPlaceAsDecodingWould) {
  for (const DeviceStream& c : deviceStreams()) {
    ASSERT_EQ(expandedLength(c.stream.data(), c.stream.size(), c.unit, SIZE_MAX), c.expected.size()) << c.name;
    Bytes target(c.expected.size());
    for (std::size_t i = 0; i < target.size(); ++i) target[i] = static_cast<std::uint8_t>(i * 13 + 1);
    Bytes wanted = target;
    std::size_t first = wanted.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      wanted[i] ^= c.expected[i];
      if (c.expected[i] != 0) {
        first = std::min(first, i);
        last = i + 1;
      }
    }
    using Span = std::pair<std::size_t, std::size_t>;
    const Span changed = xorTokenStream(c.stream.data(), c.stream.size(), c.unit, target);
    EXPECT_EQ(target, wanted) << c.name;
    EXPECT_EQ(changed, first < last ? Span(first, last) : Span(0, 0)) << c.name;
  }
}

TEST(TokenStream, LengthIsRefusedAsDecodingWould) {
  const Bytes cut{0x00, 0x02};            // a run without its unit
  const Bytes outOfRange{0x10, 0x01, 0};  // 4097 units
  const Bytes big{0x10, 0x00, 0x00};      // 4096 bytes
  EXPECT_FALSE(expandedLength(cut.data(), cut.size(), 1, SIZE_MAX));
  EXPECT_FALSE(expandedLength(outOfRange.data(), outOfRange.size(), 1, SIZE_MAX));
  EXPECT_FALSE(expandedLength(big.data(), big.size(), 1, 4095));
  EXPECT_EQ(expandedLength(big.data(), big.size(), 1, 4096), 4096u);
}

TEST(TokenStream, LongestLiteralsDecode) {
  Bytes literal(4098);
  for (std::size_t i = 0; i < literal.size(); ++i) literal[i] = static_cast<std::uint8_t>(i * 7);
  const Bytes stream = concat({{0xEF, 0xFE}, literal});  // count -4098
  Bytes out;
  ASSERT_TRUE(decodeTokenStream(stream.data(), stream.size(), 3, out));
  EXPECT_EQ(out, literal);
}

TEST(TokenStream, AppendsToExistingOutput) {
  const Bytes stream{0x00, 0x02, 0x07};
  Bytes out{0x01};
  ASSERT_TRUE(decodeTokenStream(stream.data(), stream.size(), 1, out));
  EXPECT_EQ(out, (Bytes{0x01, 0x07, 0x07}));
}

TEST(TokenStream, RejectsMalformedStreams) {
  struct Case {
    const char* name;
    int unit;
    Bytes stream;
  };
  const Case cases[] = {
      {"lone count byte", 1, {0x00}},
      {"count byte after a good token", 1, {0xFF, 0xFF, 0x01, 0x00}},
      {"run without its unit", 2, {0x00, 0x05, 0x41}},
      {"literal cut short", 1, {0xFF, 0xFB, 0x01, 0x02}},
      {"run count above 4096", 1, {0x10, 0x01, 0x00}},
      {"literal count below -4098", 1, concat({{0xEF, 0xFD}, repeat(4099, 0)})},
      {"most negative count", 1, {0x80, 0x00}},
      {"unit zero", 0, {0x00, 0x01, 0x00}},
      {"unit five", 5, {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    Bytes out;
    EXPECT_FALSE(decodeTokenStream(c.stream.data(), c.stream.size(), c.unit, out)) << c.name;
  }
}

TEST(TokenStream, StopsAtTheOutputLimit) {
  const Bytes run{0x10, 0x00, 0xAB, 0xCD, 0xEF, 0x01};  // 4096 units of 4 bytes
  Bytes out;
  EXPECT_TRUE(decodeTokenStream(run.data(), run.size(), 4, out, 16384));
  EXPECT_EQ(out.size(), 16384u);
  out.clear();
  EXPECT_FALSE(decodeTokenStream(run.data(), run.size(), 4, out, 16383));
  EXPECT_TRUE(out.empty());

  const Bytes literal{0xFF, 0xFD, 1, 2, 3};
  out.clear();
  EXPECT_FALSE(decodeTokenStream(literal.data(), literal.size(), 1, out, 2));
}

// The limit counts the whole stream, not one token at a time.
TEST(TokenStream, LimitCoversAllTokens) {
  const Bytes stream{0x00, 0x03, 0x11, 0x00, 0x03, 0x22};
  Bytes out;
  EXPECT_FALSE(decodeTokenStream(stream.data(), stream.size(), 1, out, 5));
  out.clear();
  EXPECT_TRUE(decodeTokenStream(stream.data(), stream.size(), 1, out, 6));
  EXPECT_EQ(out, (Bytes{0x11, 0x11, 0x11, 0x22, 0x22, 0x22}));
}

}  // namespace
}  // namespace lumivue::client
