#include "frame/compress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../../bench/screen_like.h"
#include "frame/reference_compress.h"
#include "viewer/protocol/token_stream.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kGuard = 0xEE;
constexpr std::size_t kGuardBytes = 16;

// Compresses into an area of exactly the promised 2n + 3 bytes followed by
// guard bytes, and checks that nothing beyond the stream was touched.
Bytes Compress(const Bytes& input, int depth) {
  const std::size_t area = 2 * input.size() + 3;
  Bytes output(area + kGuardBytes, kGuard);
  const int written = CompressFrame(input.data(), static_cast<int>(input.size()), output.data(), depth);
  EXPECT_GE(written, 0);
  EXPECT_LE(static_cast<std::size_t>(written), area);
  for (std::size_t i = static_cast<std::size_t>(written); i < output.size(); ++i) {
    if (output[i] != kGuard) {
      ADD_FAILURE() << "byte " << i << " written past the stream of " << written << " bytes";
      break;
    }
  }
  output.resize(static_cast<std::size_t>(written));
  return output;
}

Bytes Hex(const std::string& text) {
  Bytes bytes;
  std::istringstream in(text);
  unsigned value = 0;
  while (in >> std::hex >> value) bytes.push_back(static_cast<std::uint8_t>(value));
  return bytes;
}

Bytes Repeat(std::uint8_t value, std::size_t count) { return Bytes(count, value); }

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t count) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
               bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
}

// Units of `unit` bytes in which no unit equals the one after it.
Bytes DistinctNeighbours(std::size_t length, std::size_t unit) {
  Bytes bytes(length);
  for (std::size_t i = 0; i < length; ++i) {
    const std::size_t index = i / unit;
    bytes[i] = static_cast<std::uint8_t>(i % unit == 0 ? index : i % unit == 1 ? index >> 8 : 0x5A);
  }
  return bytes;
}

struct Example {
  std::string name;
  int depth;
  Bytes input;
  Bytes expected;
};

std::vector<Example> Examples() {
  const Bytes zeros92 = [] {
    Bytes b(92, 0);
    b[60] = 1, b[61] = 2, b[62] = 3, b[63] = 4;
    return b;
  }();
  const Bytes distinct3 = DistinctNeighbours(9000, 3);
  const Bytes distinct1 = DistinctNeighbours(5000, 1);
  return {
      {"RunThenTail", 8, Hex("41 41 42"), Hex("00 02 41 FF FF 42")},
      {"LastUnitOfRunGoesToTail", 8, Hex("41 41 41"), Hex("00 02 41 FF FF 41")},
      {"RunThenLiteralThenTail", 8, Hex("41 41 41 41 41 42 43"), Hex("00 05 41 FF FF 42 FF FF 43")},
      {"ZerosThenCounting", 8, Join({Repeat(0, 10), Hex("01 02 03")}), Hex("00 0A 00 FF FE 01 02 FF FF 03")},
      {"RunOfThreeByteUnits", 24, Hex("41 42 43 41 42 43 41 42 43 44 45 46"), Hex("00 03 41 42 43 FF FD 44 45 46")},
      {"SingleByte", 8, Hex("5A"), Hex("00 00 FF FF 5A")},
      {"TwoBytesAtUnitTwo", 16, Hex("12 34"), Hex("00 00 FF FE 12 34")},
      {"LongRunSplitsAt4096", 8, Repeat(0, 10000), Hex("10 00 00 10 00 00 07 0F 00 FF FF 00")},
      {"LongRunOfThreeByteUnits", 24, Repeat(0, 10000), Hex("0D 05 00 00 00 FF FF 00")},
      {"SecondUnitPastTheEndIsNoRun", 24, Repeat(0x41, 5), Hex("FF FD 41 41 41 FF FE 41 41")},
      {"RunLiteralRunTail", 24, zeros92, Hex("00 14 00 00 00 FF FA 01 02 03 04 00 00 00 08 00 00 00 FF FE 00 00")},
      {"LiteralsOf4098AtUnitThree", 24, distinct3,
       Join({Hex("EF FE"), Slice(distinct3, 0, 4098), Hex("EF FE"), Slice(distinct3, 4098, 4098), Hex("FC DF"),
             Slice(distinct3, 8196, 801), Hex("FF FD"), Slice(distinct3, 8997, 3)})},
      {"LiteralsOf4096AtUnitOne", 8, distinct1,
       Join({Hex("F0 00"), Slice(distinct1, 0, 4096), Hex("FC 79"), Slice(distinct1, 4096, 903), Hex("FF FF"),
             Slice(distinct1, 4999, 1)})},
  };
}

void PrintTo(const Example& example, std::ostream* out) { *out << example.name; }

class CompressExample : public testing::TestWithParam<Example> {};

TEST_P(CompressExample, GivesTheTokenStreamByteForByte) {
  const Example& example = GetParam();
  EXPECT_EQ(Compress(example.input, example.depth), example.expected);
}

INSTANTIATE_TEST_SUITE_P(Examples, CompressExample, testing::ValuesIn(Examples()),
                         [](const testing::TestParamInfo<Example>& tested) { return tested.param.name; });

TEST(CompressFrame, NoInputWritesNothing) {
  for (const int n : {0, -1, -100}) {
    Bytes output(8, kGuard);
    const std::uint8_t input[1] = {0x41};
    EXPECT_EQ(CompressFrame(input, n, output.data(), 8), 0) << "n " << n;
    EXPECT_EQ(output, Bytes(8, kGuard)) << "n " << n;
  }
}

// Data that looks different at every unit size, so that each depth's output
// shows which unit it used.
Bytes MixedPeriods() {
  std::mt19937 random(7);
  Bytes bytes;
  for (int block = 0; block < 40; ++block) {
    const std::size_t period = 1 + random() % 4;
    Bytes unit(period);
    for (auto& b : unit) b = static_cast<std::uint8_t>(random() % 3);
    for (std::size_t i = 0, count = 12 + random() % 12; i < count; ++i)
      bytes.insert(bytes.end(), unit.begin(), unit.end());
  }
  return bytes;
}

TEST(CompressFrame, UnitIsDepthOverEightAtLeastOneAtMostFour) {
  const Bytes input = MixedPeriods();
  for (int a = 1; a <= 4; ++a) {
    for (int b = a + 1; b <= 4; ++b) ASSERT_NE(ReferenceCompress(input, a), ReferenceCompress(input, b));
  }
  const struct {
    int depth;
    int unit;
  } cases[] = {{1, 1},  {4, 1}, {8, 1},  {12, 1},  {15, 1},  {16, 2}, {23, 2}, {24, 3}, {31, 3},
               {32, 4}, {0, 1}, {-8, 1}, {-24, 1}, {-32, 1}, {39, 4}, {40, 4}, {64, 4}, {1000, 4}};
  for (const auto& c : cases)
    EXPECT_EQ(Compress(input, c.depth), ReferenceCompress(input, c.unit)) << "depth " << c.depth;
}

// Checks the shape every stream has: counts within their limits, a final
// literal of 1 to unit bytes, inner literals of whole units, a run of 1 only
// before the final literal, an empty literal only first and for short input.
void ExpectWellFormed(const Bytes& stream, std::size_t n, int unit) {
  if (n == 0) {
    EXPECT_TRUE(stream.empty());
    return;
  }
  struct Token {
    int count;
    std::size_t at;
  };
  std::vector<Token> tokens;
  for (std::size_t pos = 0; pos < stream.size();) {
    ASSERT_LE(pos + 2, stream.size());
    const int count = static_cast<std::int16_t>(static_cast<std::uint16_t>((stream[pos] << 8) | stream[pos + 1]));
    tokens.push_back({count, pos});
    pos += 2 + static_cast<std::size_t>(count > 0 ? unit : -count);
  }
  const int literalLimit = unit == 3 ? 4098 : 4096;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const int count = tokens[i].count;
    const bool last = i + 1 == tokens.size();
    SCOPED_TRACE("token " + std::to_string(i) + " at " + std::to_string(tokens[i].at) + " count " +
                 std::to_string(count));
    EXPECT_LE(count, 4096);
    EXPECT_GE(count, -literalLimit);
    if (last) {
      EXPECT_LE(count, -1);
      EXPECT_GE(count, -unit);
    } else if (count == 1) {
      EXPECT_EQ(i + 2, tokens.size());
    } else if (count == 0) {
      EXPECT_EQ(i, 0U);
      EXPECT_LE(n, static_cast<std::size_t>(unit));
    } else if (count < 0) {
      EXPECT_EQ(-count % unit, 0);
    }
  }
}

// Pieces that make runs, literals, near-runs and stretches past the token
// limits, at every alignment.
Bytes Segments(std::mt19937& random, std::size_t unit, std::size_t maxLength) {
  Bytes bytes;
  const std::size_t target = random() % (maxLength + 1);
  while (bytes.size() < target) {
    Bytes u(unit);
    for (auto& b : u) b = static_cast<std::uint8_t>(random() % 3);
    const std::size_t kind = random() % 4;
    const std::size_t count = random() % 3 == 0 ? 4090 + random() % 20 : 1 + random() % 40;
    for (std::size_t i = 0; i < count; ++i) {
      if (kind == 0) {
        bytes.insert(bytes.end(), u.begin(), u.end());
      } else if (kind == 1) {
        bytes.push_back(static_cast<std::uint8_t>(random()));
      } else if (kind == 2) {
        bytes.insert(bytes.end(), u.begin(), u.end());
        if (random() % 8 == 0) bytes.back() ^= 1;
      } else {
        bytes.push_back(static_cast<std::uint8_t>(random() % 2));
      }
    }
  }
  bytes.resize(target);
  return bytes;
}

struct Depth {
  int depth;
  int unit;
};

void PrintTo(const Depth& depth, std::ostream* out) { *out << "depth " << depth.depth; }

class CompressRoundTrip : public testing::TestWithParam<Depth> {
 protected:
  // Same stream as the unit-by-unit loop, well formed, and decoding back to the input.
  void Check(const Bytes& input, const std::string& what) {
    SCOPED_TRACE(what + ", " + std::to_string(input.size()) + " bytes");
    const int depth = GetParam().depth;
    const int unit = GetParam().unit;
    const Bytes stream = Compress(input, depth);
    ASSERT_EQ(stream, ReferenceCompress(input, unit));
    ExpectWellFormed(stream, input.size(), unit);
    Bytes decoded;
    ASSERT_TRUE(lumivue::client::decodeTokenStream(stream.data(), stream.size(),
                                                   lumivue::client::compressionUnit(depth), decoded));
    ASSERT_EQ(decoded, input);
  }
};

TEST_P(CompressRoundTrip, ShortInputsOfEveryLength) {
  std::mt19937 random(static_cast<std::uint32_t>(GetParam().depth + 100));
  for (std::size_t length = 0; length <= 200; ++length) {
    for (const std::uint32_t alphabet : {2U, 3U, 256U}) {
      Bytes input(length);
      for (auto& b : input) b = static_cast<std::uint8_t>(random() % alphabet);
      Check(input, "alphabet " + std::to_string(alphabet));
    }
  }
}

TEST_P(CompressRoundTrip, LongRunsAndLiteralsPastTheLimits) {
  std::mt19937 random(static_cast<std::uint32_t>(GetParam().depth + 200));
  for (int i = 0; i < 150; ++i)
    Check(Segments(random, static_cast<std::size_t>(GetParam().unit), 20000), "segments " + std::to_string(i));
}

TEST_P(CompressRoundTrip, ScreensAndNoise) {
  for (const int bitCount : {16, 24, 32}) {
    for (const std::uint32_t seed : {1U, 2U}) {
      Check(bench::ScreenLikePixels(240, 320, bitCount, seed), "screen at " + std::to_string(bitCount) + " bits");
    }
  }
  Check(bench::ScreenLikePixels(641, 97, 24, 3), "odd-sized screen");
  Check(bench::NoiseBytes(100003, 4), "noise");
}

TEST_P(CompressRoundTrip, DifferenceOfTwoScreens) {
  const Bytes before = bench::ScreenLikePixels(240, 320, 16, 1);
  Bytes after = bench::ScreenLikePixels(240, 320, 16, 2);
  for (std::size_t i = 0; i < after.size(); ++i) after[i] ^= before[i];
  Check(after, "xor difference");
}

// Two equal units then a different one, over and over: a run of 2 and a
// literal of 1 unit for every 3 units, the most a stream grows at unit 1.
TEST_P(CompressRoundTrip, StaysWithinTwiceTheInputPlusThree) {
  const auto unit = static_cast<std::size_t>(GetParam().unit);
  for (const std::size_t units : {1U, 2U, 3U, 4U, 5U, 7U, 100U, 3001U, 30000U}) {
    for (std::size_t extra = 0; extra < unit; ++extra) {
      Bytes input;
      for (std::size_t i = 0; input.size() < units * unit + extra; ++i) {
        const auto value = static_cast<std::uint8_t>(i % 3 == 2 ? 0xB0 + i % 7 : 0xA0 + (i / 3) % 5);
        input.insert(input.end(), unit, value);
      }
      input.resize(units * unit + extra);
      Check(input, "two equal then one different");
    }
  }
}

// Compressing the difference in one pass must give the stream of XOR then
// CompressFrame, and leave exactly the new frame in the store.
class CompressDifferenceTest : public testing::TestWithParam<Depth> {
 protected:
  void CheckPair(const Bytes& stored, const Bytes& fresh, const std::string& what) {
    SCOPED_TRACE(what + ", " + std::to_string(fresh.size()) + " bytes");
    ASSERT_EQ(stored.size(), fresh.size());
    const int depth = GetParam().depth;
    Bytes difference(fresh.size());
    for (std::size_t i = 0; i < fresh.size(); ++i) difference[i] = static_cast<std::uint8_t>(fresh[i] ^ stored[i]);
    const bool differs = std::any_of(difference.begin(), difference.end(), [](std::uint8_t b) { return b != 0; });

    Bytes store = stored;
    store.insert(store.end(), kGuardBytes, kGuard);
    Bytes output(2 * fresh.size() + 3 + kGuardBytes, kGuard);
    bool changed = !differs;
    const int written =
        CompressDifference(fresh.data(), store.data(), static_cast<int>(fresh.size()), output.data(), depth, &changed);
    ASSERT_GE(written, 0);
    EXPECT_TRUE(std::all_of(output.begin() + written, output.end(), [](std::uint8_t b) { return b == kGuard; }))
        << "written past the stream";
    output.resize(static_cast<std::size_t>(written));
    EXPECT_EQ(output, Compress(difference, depth));
    EXPECT_EQ(changed, differs);
    EXPECT_TRUE(std::equal(fresh.begin(), fresh.end(), store.begin())) << "the store does not hold the new frame";
    EXPECT_TRUE(std::all_of(store.begin() + static_cast<std::ptrdiff_t>(fresh.size()), store.end(), [](std::uint8_t b) {
      return b == kGuard;
    })) << "written past the store";
  }

  // The frame that makes `difference` against `stored`.
  static Bytes Apply(const Bytes& stored, const Bytes& difference) {
    Bytes fresh(stored.size());
    for (std::size_t i = 0; i < fresh.size(); ++i) fresh[i] = static_cast<std::uint8_t>(stored[i] ^ difference[i]);
    return fresh;
  }
};

TEST_P(CompressDifferenceTest, ShortFramesOfEveryLength) {
  std::mt19937 random(static_cast<std::uint32_t>(GetParam().depth + 300));
  for (std::size_t length = 0; length <= 120; ++length) {
    Bytes stored(length);
    for (auto& b : stored) b = static_cast<std::uint8_t>(random());
    Bytes difference(length);
    for (auto& b : difference) b = static_cast<std::uint8_t>(random() % 4 == 0 ? random() % 3 : 0);
    CheckPair(stored, Apply(stored, difference), "sparse difference");
    CheckPair(stored, stored, "no difference");
  }
}

TEST_P(CompressDifferenceTest, RunsAndLiteralsPastTheLimits) {
  std::mt19937 random(static_cast<std::uint32_t>(GetParam().depth + 400));
  for (int i = 0; i < 60; ++i) {
    const Bytes difference = Segments(random, static_cast<std::size_t>(GetParam().unit), 20000);
    Bytes stored(difference.size());
    for (auto& b : stored) b = static_cast<std::uint8_t>(random());
    CheckPair(stored, Apply(stored, difference), "segments " + std::to_string(i));
  }
}

TEST_P(CompressDifferenceTest, ScreensWithAChangedBand) {
  const Bytes before = bench::ScreenLikePixels(240, 320, 24, 1);
  const Bytes other = bench::ScreenLikePixels(240, 320, 24, 2);
  Bytes after = before;
  const std::size_t stride = before.size() / 320;
  std::copy(other.begin() + static_cast<std::ptrdiff_t>(stride * 100),
            other.begin() + static_cast<std::ptrdiff_t>(stride * 140),
            after.begin() + static_cast<std::ptrdiff_t>(stride * 100));
  const std::size_t last = after.size() - 1;
  after[last] = static_cast<std::uint8_t>(after[last] ^ 0x80);  // the closing literal differs too
  CheckPair(before, after, "band and last byte");
  CheckPair(before, before, "unchanged screen");
  CheckPair(before, other, "every pixel new");
}

// Input that is zero outside some spans compresses to the same stream
// whether or not the compressor is told where the spans are. Spans may hold
// zeros themselves and may begin or end anywhere, unit boundaries or not;
// with no spans at all the input is all zero.
class CompressMostlyZeroTest : public testing::TestWithParam<Depth> {};

TEST_P(CompressMostlyZeroTest, GivesTheStreamOfTheWholeInput) {
  const int depth = GetParam().depth;
  std::mt19937 random(static_cast<std::uint32_t>(depth + 500));
  auto below = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  for (int i = 0; i < 300; ++i) {
    // Short inputs try every edge near the ends; long ones pass the run limit between spans.
    const std::size_t n = i % 3 == 0 ? 1 + below(64) : 1 + below(60000);
    Bytes input(n, 0);
    std::vector<ByteSpan> live;
    for (std::size_t at = i % 50 == 0 ? n : below(std::min<std::size_t>(n, 40000)); at < n;) {
      const std::size_t end = std::min(n, at + 1 + below(i % 2 == 0 ? 9 : 700));
      for (std::size_t k = at; k < end; ++k) input[k] = random() % 3 == 0 ? 0 : static_cast<std::uint8_t>(random());
      live.push_back({at, end});
      at = end + below(n / 2 + 1);
    }
    SCOPED_TRACE(std::to_string(n) + " bytes, " + std::to_string(live.size()) + " spans, case " + std::to_string(i));
    Bytes output(2 * n + 3 + kGuardBytes, kGuard);
    const int written = CompressMostlyZero(input.data(), static_cast<int>(n), live, output.data(), depth);
    ASSERT_GE(written, 0);
    EXPECT_TRUE(std::all_of(output.begin() + written, output.end(), [](std::uint8_t b) { return b == kGuard; }))
        << "written past the stream";
    output.resize(static_cast<std::size_t>(written));
    ASSERT_EQ(output, Compress(input, depth));
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, CompressMostlyZeroTest,
                         testing::Values(Depth{8, 1}, Depth{16, 2}, Depth{24, 3}, Depth{32, 4}),
                         [](const testing::TestParamInfo<Depth>& tested) {
                           return std::to_string(tested.param.depth) + "Bits";
                         });

INSTANTIATE_TEST_SUITE_P(Depths, CompressDifferenceTest,
                         testing::Values(Depth{8, 1}, Depth{16, 2}, Depth{24, 3}, Depth{32, 4}),
                         [](const testing::TestParamInfo<Depth>& tested) {
                           return std::to_string(tested.param.depth) + "Bits";
                         });

INSTANTIATE_TEST_SUITE_P(Depths, CompressRoundTrip,
                         testing::Values(Depth{8, 1}, Depth{16, 2}, Depth{24, 3}, Depth{32, 4}, Depth{-24, 1},
                                         Depth{0, 1}, Depth{12, 1}),
                         [](const testing::TestParamInfo<Depth>& tested) {
                           return (tested.param.depth < 0 ? "Minus" + std::to_string(-tested.param.depth)
                                                          : std::to_string(tested.param.depth)) +
                                  "Bits";
                         });

TEST(CompressFrame, TwoEqualThenOneDifferentDoublesAtUnitOne) {
  Bytes input;
  for (int i = 0; i < 3000; ++i) input.insert(input.end(), {0x41, 0x41, static_cast<std::uint8_t>(0x42 + i % 2)});
  const Bytes stream = Compress(input, 8);
  EXPECT_GE(stream.size(), 2 * input.size() - 2);
  EXPECT_LE(stream.size(), 2 * input.size() + 3);
}

}  // namespace
