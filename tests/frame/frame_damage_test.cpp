// A difference request for a screen that has not changed since the stored
// frame is answered without capturing it, and every request gives the bytes
// and leaves the store that the whole way (capture, difference, compression)
// gives.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "frame/capture.h"
#include "frame/frame_pipeline.h"
#include "frame/frame_request.h"
#include "frame/stored_frame.h"
#include "platform/core/memory.h"
#include "platform/gfx/bitmap_info.h"
#include "platform/gfx/screen.h"
#include "platform/gfx/system_palette.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using device::gdi::Access;
using device::gdi::PixelView;

// A small 32-bit screen on which a write lands as soon as the next reader lets
// go: the write a capture just missed.
class WriteAfterReadScreen final : public device::Screen {
 public:
  int width() const override { return kWidth; }
  int height() const override { return kHeight; }
  int bitsPerPixel() const override { return 32; }
  const std::array<device::PaletteEntry, 256>& systemPalette() const override { return device::paletteDeviceColors(); }
  PixelView lockPixels(Access) override { return view(); }
  PixelView lockForWriting(const RECT&) override { return view(); }
  void unlockPixels(Access access) override {
    if (access == Access::read && m_writeAfterRead) {
      m_writeAfterRead = false;
      m_pixels[0] ^= 0xFFFFFFU;
      ++m_generation;
    } else if (access == Access::write) {
      ++m_generation;
    }
  }
  std::uint64_t generation() const override { return m_generation; }
  std::vector<RECT> changedSince(std::uint64_t generation) const override {
    if (generation == m_generation) return {};
    return {{0, 0, kWidth, kHeight}};
  }
  // Changes only when the test writes, never during a wait.
  std::uint64_t waitForChange(std::uint64_t, int, std::chrono::steady_clock::time_point) override {
    return m_generation;
  }
  void writeAfterNextRead() { m_writeAfterRead = true; }

 private:
  static constexpr int kWidth = 8;
  static constexpr int kHeight = 4;
  PixelView view() {
    PixelView v;
    v.topRow = reinterpret_cast<std::uint8_t*>(m_pixels.data());
    v.pitch = kWidth * 4;
    v.width = kWidth;
    v.height = kHeight;
    v.bitCount = 32;
    return v;
  }

  std::array<std::uint32_t, kWidth * kHeight> m_pixels{};
  std::uint64_t m_generation = 0;
  bool m_writeAfterRead = false;
};

struct Reply {
  int result = -1;
  Bytes bytes;
  friend bool operator==(const Reply&, const Reply&) = default;
};

Reply Request(const FrameRequest& request, device::CaptureSource& screen = device::screen()) {
  std::uint8_t bytes[20];
  std::memcpy(bytes, &request, sizeof bytes);
  int replyLength = -1;
  std::uint8_t* reply = nullptr;
  Reply out;
  out.result = GetScreenFrame(screen, 20, bytes, &replyLength, &reply);
  out.bytes.assign(reply, reply + (reply != nullptr ? replyLength : 0));
  device::memory::localFree(reply);
  return out;
}

Bytes Stored() { return Bytes(g_pPrevFrame, g_pPrevFrame + g_cbPrevFrame); }

void EmptyStore() {
  device::memory::heapFree(g_pPrevFrame);
  g_pPrevFrame = nullptr;
  g_cbPrevFrame = 0;
}

// Puts `bytes` back as the store, in a block other than the one it holds, and
// forgets where the store came from: the next request goes the whole way.
void RestoreStore(const Bytes& bytes) {
  std::uint8_t* block = nullptr;
  if (!bytes.empty()) {
    block = static_cast<std::uint8_t*>(device::memory::heapAlloc(bytes.size()));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, bytes.data(), bytes.size());
  }
  device::memory::heapFree(g_pPrevFrame);
  g_pPrevFrame = block;
  g_cbPrevFrame = static_cast<std::uint32_t>(bytes.size());
  ForgetStoredFrame();
}

// Bit count and output bits of every form a request can ask for.
constexpr std::array<std::array<int, 2>, 14> kForms{{{1, 0},
                                                     {1, -1},
                                                     {4, 0},
                                                     {4, -1},
                                                     {8, 0},
                                                     {8, -1},
                                                     {16, 0},
                                                     {24, 1},
                                                     {24, -2},
                                                     {24, 4},
                                                     {24, 8},
                                                     {24, 24},
                                                     {24, -24},
                                                     {32, 0}}};

class FrameDamageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device::initScreen({61, 37, 16});
    EmptyStore();
  }
  void TearDown() override {
    EmptyStore();
    device::initScreen({});
  }
};

// With every allocation failing, only a request that needs no capture can succeed.
TEST_F(FrameDamageTest, UnchangedScreenNeedsNoCaptureOnlyWhenTheStoreIsInStep) {
  struct Case {
    const char* name;
    void (*between)();
    FrameRequest request;
    int result;
  };
  const Case cases[] = {
      {"same form, compressed", [] {}, {16, 0, 1, 1, 0}, 0},
      {"same form, plain difference", [] {}, {16, 0, 0, 1, 0}, 0},
      {"output bits that play no part", [] {}, {16, -5, 1, 1, 0}, 0},
      {"new reference", [] {}, {16, 0, 1, 1, 1}, 1},
      {"no difference asked for", [] {}, {16, 0, 1, 0, 0}, 1},
      {"another depth", [] {}, {32, 0, 1, 1, 0}, 1},
      {"a pixel drawn", [] { device::screen().setPixel(60, 36, 1, 2, 3); }, {16, 0, 1, 1, 0}, 1},
      {"a pixel drawn off the screen", [] { device::screen().setPixel(61, 0, 1, 2, 3); }, {16, 0, 1, 1, 0}, 0},
      {"mode set again",
       [] {
         device::initScreen({61, 37, 16});
       },
       {16, 0, 1, 1, 0},
       1},
      {"store emptied from outside", EmptyStore, {16, 0, 1, 1, 0}, 1},
      {"store forgotten", ForgetStoredFrame, {16, 0, 1, 1, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device::initScreen({61, 37, 16});
    device::screen().fillRect(3, 4, 20, 10, 200, 100, 50);
    ASSERT_EQ(Request({16, 0, 0, 0, 1}).result, 0);
    c.between();
    device::memory::ScopedAllocationFailure fail([](std::size_t) { return true; });
    const Reply reply = Request(c.request);
    EXPECT_EQ(reply.result, c.result);
    EXPECT_TRUE(reply.bytes.empty());
  }
}

TEST_F(FrameDamageTest, WriteJustAfterTheCaptureShowsInTheNextDifference) {
  WriteAfterReadScreen screen;
  for (const int compress : {0, 1}) {
    SCOPED_TRACE(compress != 0 ? "compressed" : "plain");
    screen.writeAfterNextRead();
    ASSERT_EQ(Request({32, 0, 0, 0, 1}, screen).result, 0);
    const Reply difference = Request({32, 0, compress, 1, 0}, screen);
    EXPECT_EQ(difference.result, 0);
    EXPECT_FALSE(difference.bytes.empty());
  }
}

// Random drawing, depth switches, references and differences: each request
// is answered twice from the same store, once as the pipeline chooses and
// once the whole way, and both replies and stores must agree.
TEST_F(FrameDamageTest, RepliesAndStoresMatchTheWholeWay) {
  constexpr device::ScreenMode kModes[] = {{240, 320, 16}, {61, 37, 16}, {33, 20, 32}, {47, 29, 24}, {29, 41, 8}};
  std::mt19937 random(20240611);
  auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  int unchangedDeltas = 0;
  int partialCaptures = 0;
  for (const device::ScreenMode& mode : kModes) {
    device::initScreen(mode);
    std::array<int, 2> form = kForms[0];
    for (int step = 0; step < 150; ++step) {
      // Mostly small changes (a button, a caret), which the pipeline takes
      // from the changed rows alone, and now and then large ones.
      const int largest = below(5) == 0 ? 2 : 8;
      for (int draws = below(3); draws > 0; --draws) {
        const auto level = [&] { return static_cast<std::uint8_t>(below(256)); };
        device::screen().fillRect(below(mode.width + 8) - 4, below(mode.height + 8) - 4,
                                  below(mode.width / largest + 1), below(mode.height / largest + 1), level(), level(),
                                  level());
      }
      if (below(4) == 0) form = kForms[static_cast<std::size_t>(below(static_cast<int>(kForms.size())))];
      // The first request on a new mode is a difference against the frame
      // of the old one.
      const int kind = step == 0 ? 2 : below(10);
      const FrameRequest request{form[0], form[1], below(2), kind != 0 ? 1 : 0, kind == 1 ? 1 : 0};
      SCOPED_TRACE(::testing::Message() << mode.width << "x" << mode.height << "x" << mode.bitsPerPixel << " step "
                                        << step << " request " << request.nBitCount << "," << request.nOutputBits << ","
                                        << request.bCompress << "," << request.bDelta << "," << request.bNewReference);
      const Bytes before = Stored();
      const std::uint64_t capturedBefore = CapturedPixelBytes();
      const Reply chosen = Request(request);
      const std::uint64_t captured = CapturedPixelBytes() - capturedBefore;
      const auto wholeScreen =
          static_cast<std::uint64_t>(device::dibStride(mode.width, request.nBitCount) * mode.height);
      if (captured > 0 && captured < wholeScreen) ++partialCaptures;
      const Bytes storedAfterChosen = Stored();
      RestoreStore(before);
      const Reply whole = Request(request);
      ASSERT_EQ(chosen, whole);
      ASSERT_EQ(storedAfterChosen, Stored());
      if (request.bDelta != 0 && request.bNewReference == 0 && whole.bytes.empty()) ++unchangedDeltas;
    }
  }
  // The sequence must have offered the pipeline unchanged screens to answer,
  // and small changes to take from the changed rows alone.
  EXPECT_GT(unchangedDeltas, 50);
  EXPECT_GT(partialCaptures, 120);
}

}  // namespace
