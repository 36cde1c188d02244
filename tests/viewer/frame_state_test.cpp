#include "viewer/protocol/frame_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "viewer/protocol/error.h"

namespace lumivue::client {
namespace {

using Bytes = std::vector<std::uint8_t>;

FrameRequest request(int bits, bool compress, bool delta, bool newReference, int outputBits = 0) {
  FrameRequest r;
  r.nBitCount = bits;
  r.nOutputBits = outputBits;
  r.bCompress = compress ? 1 : 0;
  r.bDelta = delta ? 1 : 0;
  r.bNewReference = newReference ? 1 : 0;
  return r;
}

const FrameRequest kNewReference = request(16, false, false, true);
const FrameRequest kDelta = request(16, false, true, false);
const FrameRequest kPlain = request(16, false, false, false);

// Frame bytes need not be valid frame data here: the state works on bytes.
const Bytes kFirst{1, 2, 3, 4, 5, 6, 7, 8};
const Bytes kSecond{1, 2, 3, 4, 5, 6, 0x70, 0x80};

Bytes xorOf(const Bytes& a, const Bytes& b) {
  Bytes out(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) out[i] = static_cast<std::uint8_t>(a[i] ^ b[i]);
  return out;
}

class FrameStateTest : public ::testing::Test {
 protected:
  FrameState state;
};

TEST_F(FrameStateTest, NewReferenceReplyIsTakenWhole) {
  EXPECT_EQ(state.apply(kNewReference, kFirst), FrameUpdate::Whole);
  EXPECT_EQ(state.frame(), kFirst);
  EXPECT_EQ(state.reference(), kFirst);
}

TEST_F(FrameStateTest, EmptyReplyLeavesTheFrameAlone) {
  state.apply(kNewReference, kFirst);
  for (const FrameRequest& r : {kDelta, kNewReference, kPlain, request(16, true, true, false)}) {
    EXPECT_EQ(state.apply(r, {}), FrameUpdate::Unchanged);
    EXPECT_EQ(state.frame(), kFirst);
    EXPECT_EQ(state.reference(), kFirst);
  }
}

// An unchanged screen costs nothing: the frame shown is the stored frame
// itself, not a copy made for each empty reply.
TEST_F(FrameStateTest, UnchangedReplyCopiesNothing) {
  state.apply(kNewReference, kFirst);
  const std::uint8_t* const stored = state.reference().data();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(state.apply(kDelta, {}), FrameUpdate::Unchanged);
    EXPECT_EQ(state.frame().data(), stored);
    EXPECT_EQ(state.reference().data(), stored);
    EXPECT_EQ(state.frame(), kFirst);
  }
  EXPECT_EQ(state.apply(kDelta, xorOf(kFirst, kSecond)), FrameUpdate::Difference);
  EXPECT_EQ(state.frame().data(), stored);
  EXPECT_EQ(state.frame(), kSecond);
}

// Which bytes the last reply changed: the span of a difference's non-zero
// bytes, all of a whole frame, none of an empty reply.
TEST_F(FrameStateTest, ChangedBytesAreKnown) {
  using Span = std::pair<std::size_t, std::size_t>;
  const auto span = [this] { return Span(state.changed().begin, state.changed().end); };
  state.apply(kNewReference, kFirst);
  EXPECT_EQ(span(), Span(0, 8));
  state.apply(kDelta, xorOf(kFirst, kSecond));
  EXPECT_EQ(span(), Span(6, 8));
  const Bytes third{1, 9, 3, 4, 9, 6, 0x70, 0x80};
  state.apply(kDelta, xorOf(kSecond, third));
  EXPECT_EQ(span(), Span(1, 5));
  state.apply(kDelta, {});
  EXPECT_EQ(span(), Span(0, 0));
  state.apply(kDelta, Bytes(8, 0));
  EXPECT_EQ(span(), Span(0, 0));
  EXPECT_EQ(state.frame(), third);
  // Back from a plain frame to the stored one, every byte shown may change.
  state.apply(kPlain, kFirst);
  state.apply(kDelta, xorOf(third, kSecond));
  EXPECT_EQ(span(), Span(0, 8));
  EXPECT_EQ(state.frame(), kSecond);
}

TEST_F(FrameStateTest, SameLengthDeltaReplyIsXoredIn) {
  state.apply(kNewReference, kFirst);
  EXPECT_EQ(state.apply(kDelta, xorOf(kFirst, kSecond)), FrameUpdate::Difference);
  EXPECT_EQ(state.frame(), kSecond);
  // The next difference is taken against the frame just built.
  const Bytes third{9, 2, 3, 4, 5, 6, 0x70, 0x80};
  EXPECT_EQ(state.apply(kDelta, xorOf(kSecond, third)), FrameUpdate::Difference);
  EXPECT_EQ(state.frame(), third);
}

TEST_F(FrameStateTest, DeltaReplyOfAnotherLengthReplacesTheFrame) {
  state.apply(kNewReference, kFirst);
  const Bytes shorter{0xAA, 0xBB, 0xCC, 0xDD};
  EXPECT_EQ(state.apply(request(8, false, true, false), shorter), FrameUpdate::Whole);
  EXPECT_EQ(state.frame(), shorter);
  // The device now holds the shorter frame; the next difference is against it.
  EXPECT_EQ(state.apply(request(8, false, true, false), Bytes{0x0F, 0, 0, 0}), FrameUpdate::Difference);
  EXPECT_EQ(state.frame(), (Bytes{0xA5, 0xBB, 0xCC, 0xDD}));
}

TEST_F(FrameStateTest, DeltaWithNewReferenceIsNeverADifference) {
  state.apply(kNewReference, kFirst);
  EXPECT_EQ(state.apply(request(16, false, true, true), kSecond), FrameUpdate::Whole);
  EXPECT_EQ(state.frame(), kSecond);
  EXPECT_EQ(state.reference(), kSecond);
}

TEST_F(FrameStateTest, FirstDeltaReplyWithNothingHeldIsWhole) {
  EXPECT_EQ(state.apply(kDelta, kFirst), FrameUpdate::Whole);
  EXPECT_EQ(state.frame(), kFirst);
}

// A request with neither flag leaves the device's stored frame alone, so the
// viewer must not take its reply as the base of later differences.
TEST_F(FrameStateTest, PlainReplyDoesNotMoveTheReference) {
  state.apply(kNewReference, kFirst);
  const Bytes shown{0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(state.apply(kPlain, shown), FrameUpdate::Whole);
  EXPECT_EQ(state.frame(), shown);
  EXPECT_EQ(state.reference(), kFirst);
  EXPECT_EQ(state.apply(kDelta, xorOf(kFirst, kSecond)), FrameUpdate::Difference);
  EXPECT_EQ(state.frame(), kSecond);
}

// An empty difference reply says the screen is the stored frame again.
TEST_F(FrameStateTest, EmptyDeltaReplyAfterAPlainFrameShowsTheReference) {
  state.apply(kNewReference, kFirst);
  state.apply(kPlain, kSecond);
  EXPECT_EQ(state.apply(kDelta, {}), FrameUpdate::Unchanged);
  EXPECT_EQ(state.frame(), kFirst);
}

TEST_F(FrameStateTest, CompressedDifferenceIsDecodedThenXored) {
  state.apply(kNewReference, kFirst);
  // Difference 00 00 00 00 00 00 77 88 at 16 bits: a run of three 2-byte zero
  // units, then the last unit as a literal.
  const Bytes stream{0x00, 0x03, 0x00, 0x00, 0xFF, 0xFE, 0x77, 0x88};
  EXPECT_EQ(state.apply(request(16, true, true, false), stream), FrameUpdate::Difference);
  EXPECT_EQ(state.frame(), (Bytes{1, 2, 3, 4, 5, 6, 0x70, 0x80}));
  // Applied where it lands: the two bytes it changed, in the stored frame itself.
  EXPECT_EQ(state.changed().begin, 6u);
  EXPECT_EQ(state.changed().end, 8u);
  EXPECT_EQ(state.frame().data(), state.reference().data());
}

// The unit comes from nOutputBits when 24 bits are captured; the same stream
// means different bytes (or nothing valid) under another unit.
TEST(FrameStateUnit, ChosenFromTheRequest) {
  struct Case {
    const char* name;
    FrameRequest request;
    Bytes stream;
    Bytes expected;
  };
  const Case cases[] = {
      {"24 of 24: 3 bytes",
       request(24, true, false, true, 24),
       {0x00, 0x02, 0xAA, 0xBB, 0xCC},
       {0xAA, 0xBB, 0xCC, 0xAA, 0xBB, 0xCC}},
      {"24 of -24: 1 byte",
       request(24, true, false, true, -24),
       {0x00, 0x02, 0xAA, 0xFF, 0xFF, 0xCC},
       {0xAA, 0xAA, 0xCC}},
      {"24 of 8: 1 byte", request(24, true, false, true, 8), {0x00, 0x03, 0x5A}, {0x5A, 0x5A, 0x5A}},
      {"32: 4 bytes", request(32, true, false, true), {0x00, 0x02, 1, 2, 3, 4}, {1, 2, 3, 4, 1, 2, 3, 4}},
      {"4: 1 byte", request(4, true, false, true, -1), {0x00, 0x02, 0x12}, {0x12, 0x12}},
  };
  for (const Case& c : cases) {
    FrameState state;
    state.apply(c.request, c.stream);
    EXPECT_EQ(state.frame(), c.expected) << c.name;
  }
}

TEST(FrameStateUnit, WrongUnitMakesTheStreamInvalid) {
  // At 3-byte units this is one run; read as 1-byte units, AA is followed by
  // the count BB CC, far below -4098.
  FrameState state;
  EXPECT_THROW(state.apply(request(24, true, false, true, -24), Bytes{0x00, 0x02, 0xAA, 0xBB, 0xCC}), ClientError);
}

TEST_F(FrameStateTest, MalformedCompressedReplyLeavesTheStateAlone) {
  state.apply(kNewReference, kFirst);
  for (const Bytes& stream : {Bytes{0x00}, Bytes{0xFF, 0xF0, 1, 2}, Bytes{0x7F, 0xFF, 0x00, 0x00}, Bytes{0x00, 0x00}}) {
    try {
      state.apply(request(16, true, true, false), stream);
      ADD_FAILURE() << "accepted a stream of " << stream.size() << " bytes";
    } catch (const ClientError& error) {
      EXPECT_EQ(error.kind(), ErrorKind::BadFrame);
    }
    EXPECT_EQ(state.frame(), kFirst);
    EXPECT_EQ(state.reference(), kFirst);
  }
}

TEST(FrameStateLimit, ExpansionBeyondTheLimitIsRefused) {
  FrameState state(1000);
  const Bytes bomb{0x10, 0x00, 0, 0, 0, 0};  // 4096 units of 4 bytes
  EXPECT_THROW(state.apply(request(32, true, false, true), bomb), ClientError);
  EXPECT_TRUE(state.frame().empty());
}

TEST_F(FrameStateTest, ClearForgetsTheReference) {
  state.apply(kNewReference, kFirst);
  state.clear();
  EXPECT_TRUE(state.frame().empty());
  EXPECT_EQ(state.apply(kDelta, kSecond), FrameUpdate::Whole);
  EXPECT_EQ(state.frame(), kSecond);
}

}  // namespace
}  // namespace lumivue::client
