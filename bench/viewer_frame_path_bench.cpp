// The desktop viewer between a reply and the screen, and its feed over a
// long link. The frame path takes a small change (a line of text) on a
// 1600x1000 desktop at 32 bits from the compressed reply to the window:
// drawn whole as a new picture, or only the rows it changed; and what an
// unchanged reply costs beside a copy of the whole frame. The window is
// SDL's offscreen one, so presenting costs nothing here that a display would
// charge. The feed talks to the device's worker in this process through a
// relay that adds 50 ms each way: one request at a time against the feed's
// pipelining.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "frame/frame_pipeline.h"
#include "loopback_server.h"
#include "paint_screen_like.h"
#include "platform/core/memory.h"
#include "platform/gfx/screen.h"
#include "support/delaying_proxy.h"
#include "viewer/protocol/frame_decoder.h"
#include "viewer/protocol/frame_layout.h"
#include "viewer/protocol/frame_state.h"
#include "viewer/session/frame_feed.h"
#include "viewer/session/picture_change.h"
#include "viewer/window/sdl_video.h"
#include "viewer/window/viewer_window.h"

namespace {

using lumivue::client::FrameRequest;
using lumivue::client::FrameState;
using lumivue::client::RgbaImage;
using Bytes = std::vector<std::uint8_t>;

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;
constexpr int kBits = 32;
const FrameRequest kReference{kBits, 0, 1, 0, 1};
const FrameRequest kDelta{kBits, 0, 1, 1, 0};

Bytes Request(const FrameRequest& request) {
  const std::int32_t fields[] = {request.nBitCount, request.nOutputBits, request.bCompress, request.bDelta,
                                 request.bNewReference};
  int length = 0;
  std::uint8_t* reply = nullptr;
  GetScreenFrame(device::screen(), sizeof fields, reinterpret_cast<const std::uint8_t*>(fields), &length, &reply);
  Bytes bytes(reply, reply + length);
  device::memory::localFree(reply);
  return bytes;
}

// The stored frame of a desktop, and the difference a line of text makes to it.
struct SmallChange {
  Bytes reference;
  Bytes difference;
};

SmallChange MakeSmallChange() {
  bench::PaintScreenLike(kWidth, kHeight, kBits);
  SmallChange change;
  change.reference = Request(kReference);
  device::screen().fillRect(200, 300, 175, 16, 20, 40, 60);
  change.difference = Request(kDelta);
  return change;
}

// A window to draw in, on SDL's offscreen driver unless another is asked for.
struct OffscreenWindow {
  OffscreenWindow() : video(Video()), window(kWidth, kHeight, 1, "bench") {}
  static const lumivue::viewer::SdlVideo& Video() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    static const lumivue::viewer::SdlVideo video;
    return video;
  }
  const lumivue::viewer::SdlVideo& video;
  lumivue::viewer::ViewerWindow window;
};

// As the viewer was: every changed reply decoded whole and drawn whole.
void BM_FramePathWholePicture(benchmark::State& state) {
  const SmallChange change = MakeSmallChange();
  OffscreenWindow screen;
  FrameState frames;
  frames.apply(kReference, change.reference);
  for (auto _ : state) {
    frames.apply(kDelta, change.difference);
    RgbaImage picture = lumivue::client::decodeFrame(frames.frame());
    screen.window.show({picture.height, 0, std::move(picture)});
  }
}
BENCHMARK(BM_FramePathWholePicture)->Unit(benchmark::kMicrosecond);

// As it is: only the rows the difference touched are decoded, handed over and drawn.
void BM_FramePathChangedRows(benchmark::State& state) {
  const SmallChange change = MakeSmallChange();
  OffscreenWindow screen;
  FrameState frames;
  frames.apply(kReference, change.reference);
  RgbaImage picture = lumivue::client::decodeFrame(frames.frame());
  screen.window.show({picture.height, 0, picture});
  std::int64_t rows = 0;
  for (auto _ : state) {
    frames.apply(kDelta, change.difference);
    const lumivue::client::FrameLayout layout = lumivue::client::parseFrameLayout(frames.frame());
    const auto band = lumivue::client::rowsHolding(layout, frames.changed().begin, frames.changed().end);
    lumivue::client::decodeRows(frames.frame(), layout, band, picture);
    lumivue::viewer::PictureChange shown{picture.height, band.top, {}};
    shown.rows.width = picture.width;
    shown.rows.height = band.bottom - band.top;
    const auto rowBytes = static_cast<std::ptrdiff_t>(picture.width) * 4;
    shown.rows.pixels.assign(picture.pixels.begin() + band.top * rowBytes,
                             picture.pixels.begin() + band.bottom * rowBytes);
    screen.window.show(shown);
    rows += band.bottom - band.top;
  }
  state.counters["rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FramePathChangedRows)->Unit(benchmark::kMicrosecond);

// An unchanged reply now, beside the copy of the stored frame it used to cost.
void BM_UnchangedReply(benchmark::State& state) {
  const SmallChange change = MakeSmallChange();
  FrameState frames;
  frames.apply(kReference, change.reference);
  for (auto _ : state) {
    frames.apply(kDelta, {});
    benchmark::DoNotOptimize(frames.frame().data());
  }
}
BENCHMARK(BM_UnchangedReply);

void BM_CopyOfTheStoredFrame(benchmark::State& state) {
  const SmallChange change = MakeSmallChange();
  FrameState frames;
  frames.apply(kReference, change.reference);
  Bytes shown(frames.frame().size());
  for (auto _ : state) {
    shown = frames.frame();
    benchmark::DoNotOptimize(shown.data());
  }
}
BENCHMARK(BM_CopyOfTheStoredFrame)->Unit(benchmark::kMicrosecond);

// Frame replies a second over a 100 ms round trip while the screen changes,
// 240x320 at 16 bits. Strict: one request, then its reply, as the viewer
// asked before. Feed: the live view's feed, pipelined as the round trip allows.
constexpr std::chrono::milliseconds kOneWay{50};
constexpr int kReplies = 60;

void KeepChanging() {
  static std::uint8_t shade = 0;
  device::screen().fillRect(20, 40, 100, 16, shade, 128, static_cast<std::uint8_t>(255 - shade));
  shade = static_cast<std::uint8_t>(shade + 37);
}

lumivue::client::Connection ConnectThrough(const test_support::DelayingProxy& proxy) {
  return lumivue::client::Connection::open(lumivue::client::HostPort{"127.0.0.1", proxy.port()},
                                           {std::chrono::milliseconds(10000)});
}

void ReportRepliesPerSecond(benchmark::State& state, double seconds) {
  if (seconds > 0) state.counters["replies_per_s"] = static_cast<double>(kReplies * state.iterations()) / seconds;
}

void BM_RepliesOverALongLinkStrict(benchmark::State& state) {
  bench::PaintScreenLike(240, 320, 16);
  bench::LoopbackServer server;
  std::string error;
  if (!server.start(error, false)) return state.SkipWithError(error.c_str());
  double seconds = 0;
  try {
    for (auto _ : state) {
      test_support::DelayingProxy proxy(server.port(), kOneWay);
      lumivue::client::Connection viewer = ConnectThrough(proxy);
      const auto start = std::chrono::steady_clock::now();
      viewer.requestFrame({16, 0, 1, 1, 1});
      for (int i = 1; i < kReplies; ++i) {
        KeepChanging();
        viewer.requestFrame({16, 0, 1, 1, 0});
      }
      state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
  } catch (const std::exception& failure) {
    state.SkipWithError(failure.what());
  }
  ReportRepliesPerSecond(state, seconds);
}
BENCHMARK(BM_RepliesOverALongLinkStrict)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_RepliesOverALongLinkFeed(benchmark::State& state) {
  bench::PaintScreenLike(240, 320, 16);
  bench::LoopbackServer server;
  std::string error;
  if (!server.start(error, false)) return state.SkipWithError(error.c_str());
  double seconds = 0;
  for (auto _ : state) {
    test_support::DelayingProxy proxy(server.port(), kOneWay);
    const auto start = std::chrono::steady_clock::now();
    lumivue::viewer::FrameFeed feed(ConnectThrough(proxy), {{16, 0, 0, 0, 0}, 60, kReplies}, [] {});
    while (!feed.end()) {
      KeepChanging();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(took);
    seconds += took;
    if (feed.end() != lumivue::viewer::FeedEnd::FrameLimit) {
      return state.SkipWithError(feed.failure() ? feed.failure()->what() : "the feed ended early");
    }
  }
  ReportRepliesPerSecond(state, seconds);
}
BENCHMARK(BM_RepliesOverALongLinkFeed)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
