#include "platform/host/display_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/screen.h"
#include "platform/host/display_window_frame.h"
#include "platform/host/display_window_geometry.h"
#include "platform/host/display_window_input.h"
#include "platform/host/display_window_keys.h"
#include "platform/ui/input.h"

namespace device {
namespace {

using input::InjectedEvent;
using input::KEYEVENTF_KEYUP;
using input::MOUSEEVENTF_ABSOLUTE;
using input::MOUSEEVENTF_LEFTDOWN;
using input::MOUSEEVENTF_LEFTUP;
using input::MOUSEEVENTF_MOVE;

InjectedEvent keyInjected(std::uint8_t virtualKey, std::uint32_t flags) {
  return {InjectedEvent::Kind::Key, flags, virtualKey, 0, 0};
}

InjectedEvent mouseInjected(std::uint32_t flags, std::int32_t x, std::int32_t y) {
  return {InjectedEvent::Kind::Mouse, MOUSEEVENTF_ABSOLUTE | flags, 0, x, y};
}

// The device input that reaches the input sink, from whichever thread.
class InputRecorder {
 public:
  InputRecorder() {
    m_previous = input::setInputSink([this](const InjectedEvent& event) {
      std::lock_guard lock(m_mutex);
      m_events.push_back(event);
    });
  }
  ~InputRecorder() { input::setInputSink(m_previous); }
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  std::vector<InjectedEvent> events() const {
    std::lock_guard lock(m_mutex);
    return m_events;
  }
  std::vector<InjectedEvent> take() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_events, {});
  }

 private:
  mutable std::mutex m_mutex;
  std::vector<InjectedEvent> m_events;
  input::InputSink m_previous;
};

// Polls `done` until it holds, for at most five seconds.
bool waitUntil(const std::function<bool()>& done) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event event{};
  event.button.type = type;
  event.button.button = button;
  event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  event.button.x = x;
  event.button.y = y;
  return event;
}

SDL_Event mouseMotion(int x, int y) {
  SDL_Event event{};
  event.motion.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  return event;
}

SDL_Event keyboard(Uint32 type, SDL_Keycode key) {
  SDL_Event event{};
  event.key.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = key;
  return event;
}

SDL_Event windowEvent(Uint8 what) {
  SDL_Event event{};
  event.window.type = SDL_WINDOWEVENT;
  event.window.event = what;
  return event;
}

TEST(DisplayWindowKeysTest, GivesTheDeviceKeyOfEachHostKey) {
  struct Case {
    SDL_Keycode key;
    std::optional<std::uint8_t> expected;
  };
  const Case cases[] = {
      {SDLK_a, 0x41},
      {SDLK_m, 0x4D},
      {SDLK_z, 0x5A},
      {SDLK_0, 0x30},
      {SDLK_5, 0x35},
      {SDLK_9, 0x39},
      {SDLK_BACKSPACE, 0x08},
      {SDLK_TAB, 0x09},
      {SDLK_RETURN, 0x0D},
      {SDLK_KP_ENTER, 0x0D},
      {SDLK_LSHIFT, 0x10},
      {SDLK_RSHIFT, 0x10},
      {SDLK_LCTRL, 0x11},
      {SDLK_RCTRL, 0x11},
      {SDLK_LALT, 0x12},
      {SDLK_RALT, 0x12},
      {SDLK_ESCAPE, 0x1B},
      {SDLK_SPACE, 0x20},
      {SDLK_PAGEUP, 0x21},
      {SDLK_PAGEDOWN, 0x22},
      {SDLK_END, 0x23},
      {SDLK_HOME, 0x24},
      {SDLK_LEFT, 0x25},
      {SDLK_UP, 0x26},
      {SDLK_RIGHT, 0x27},
      {SDLK_DOWN, 0x28},
      {SDLK_DELETE, 0x2E},
      {SDLK_F1, 0x70},
      {SDLK_CAPSLOCK, 0x14},
      {SDLK_INSERT, 0x2D},
      {SDLK_F5, 0x74},
      {SDLK_F12, 0x7B},
      {';', 0xBA},
      {':', 0xBA},
      {'=', 0xBB},
      {'+', 0xBB},
      {',', 0xBC},
      {'<', 0xBC},
      {'-', 0xBD},
      {'_', 0xBD},
      {'.', 0xBE},
      {'>', 0xBE},
      {'/', 0xBF},
      {'?', 0xBF},
      {'`', 0xC0},
      {'~', 0xC0},
      {'[', 0xDB},
      {'{', 0xDB},
      {'\\', 0xDC},
      {'|', 0xDC},
      {']', 0xDD},
      {'}', 0xDD},
      {'\'', 0xDE},
      {'"', 0xDE},
      {SDLK_F13, std::nullopt},
      {SDLK_LGUI, std::nullopt},
      {SDLK_KP_5, std::nullopt},
      {SDLK_UNKNOWN, std::nullopt},
      {'A', std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.key));
    EXPECT_EQ(virtualKeyForSdlKey(c.key), c.expected);
  }
}

TEST(DisplayWindowGeometryTest, FitsTheScreenCentredWithItsShapeKept) {
  struct Case {
    int windowWidth, windowHeight, screenWidth, screenHeight;
    ViewRect expected;
  };
  const Case cases[] = {
      {240, 320, 240, 320, {0, 0, 240, 320}},
      {480, 640, 240, 320, {0, 0, 480, 640}},
      {580, 640, 240, 320, {50, 0, 480, 640}},
      {480, 740, 240, 320, {0, 50, 480, 640}},
      {100, 100, 240, 320, {12, 0, 75, 100}},
      {0, 640, 240, 320, {}},
      {480, 640, 0, 320, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.windowWidth << "x" << c.windowHeight);
    EXPECT_EQ(fitScreen(c.windowWidth, c.windowHeight, c.screenWidth, c.screenHeight), c.expected);
  }
}

TEST(DisplayWindowGeometryTest, MapsWindowPixelsToAbsolutePositions) {
  struct Case {
    const char* what;
    int x, y;
    ViewRect view;
    AbsolutePoint expected;
  };
  const ViewRect scale1{0, 0, 240, 320};
  const ViewRect scale2{0, 0, 480, 640};
  const ViewRect letterboxed{50, 0, 480, 640};
  // Device pixel p of n lands on p * 65535 / (n - 1): 120 of 240 on 32904,
  // 160 of 320 on 32870, 1 of 240 on 274, 1 of 320 on 205.
  const Case cases[] = {
      {"scale 1 first pixel", 0, 0, scale1, {0, 0}},
      {"scale 1 second pixel", 1, 1, scale1, {274, 205}},
      {"scale 1 centre", 120, 160, scale1, {32904, 32870}},
      {"scale 1 last pixel", 239, 319, scale1, {65535, 65535}},
      {"scale 1 above and left", -5, -7, scale1, {0, 0}},
      {"scale 1 below and right", 1000, 900, scale1, {65535, 65535}},
      {"scale 2 first pixel", 1, 1, scale2, {0, 0}},
      {"scale 2 second pixel", 2, 3, scale2, {274, 205}},
      {"scale 2 centre", 240, 320, scale2, {32904, 32870}},
      {"scale 2 last pixel", 478, 638, scale2, {65535, 65535}},
      {"scale 2 far corner", 479, 639, scale2, {65535, 65535}},
      {"scale 2 just outside", 480, 640, scale2, {65535, 65535}},
      {"scale 2 mixed clamp", -1, 639, scale2, {0, 65535}},
      {"letterboxed origin", 50, 0, letterboxed, {0, 0}},
      {"letterboxed left of the screen", 10, 0, letterboxed, {0, 0}},
      {"letterboxed centre", 290, 320, letterboxed, {32904, 32870}},
      {"letterboxed far corner", 529, 639, letterboxed, {65535, 65535}},
      {"no view", 10, 10, {}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AbsolutePoint point = absolutePosition(c.x, c.y, c.view, 240, 320);
    EXPECT_EQ(point.x, c.expected.x);
    EXPECT_EQ(point.y, c.expected.y);
  }
  EXPECT_EQ(absolutePosition(1, 1, {0, 0, 2, 2}, 1, 1), (AbsolutePoint{0, 0}));
}

class DisplayWindowInputTest : public ::testing::Test {
 protected:
  void handle(const SDL_Event& event) { m_input.handle(event, {0, 0, 480, 640}, 240, 320); }

  InputRecorder m_recorder;
  DisplayWindowInput m_input;
};

TEST_F(DisplayWindowInputTest, LeftButtonIsTheStylus) {
  handle(mouseMotion(2, 3));
  handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 240, 320));
  handle(mouseMotion(479, 639));
  handle(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 600, 700));
  const std::vector<InjectedEvent> expected = {
      mouseInjected(MOUSEEVENTF_MOVE, 274, 205),         mouseInjected(MOUSEEVENTF_MOVE, 32904, 32870),
      mouseInjected(MOUSEEVENTF_LEFTDOWN, 32904, 32870), mouseInjected(MOUSEEVENTF_MOVE, 65535, 65535),
      mouseInjected(MOUSEEVENTF_LEFTUP, 65535, 65535),
  };
  EXPECT_EQ(m_recorder.events(), expected);
}

TEST_F(DisplayWindowInputTest, OtherButtonsAndUnmatchedReleasesAreIgnored) {
  handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10));
  handle(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 10, 10));
  handle(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 10));
  handle(keyboard(SDL_KEYUP, SDLK_b));
  handle(keyboard(SDL_KEYDOWN, SDLK_F13));
  handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_EQ(m_recorder.events(), std::vector<InjectedEvent>{});
}

TEST_F(DisplayWindowInputTest, KeysGoDownRepeatAndComeUp) {
  handle(keyboard(SDL_KEYDOWN, SDLK_a));
  handle(keyboard(SDL_KEYDOWN, SDLK_a));
  handle(keyboard(SDL_KEYUP, SDLK_a));
  handle(keyboard(SDL_KEYUP, SDLK_a));
  handle(keyboard(SDL_KEYDOWN, SDLK_RSHIFT));
  handle(keyboard(SDL_KEYUP, SDLK_RSHIFT));
  const std::vector<InjectedEvent> expected = {
      keyInjected(0x41, 0),
      keyInjected(0x41, 0),
      keyInjected(0x41, KEYEVENTF_KEYUP),
      keyInjected(0x10, 0),
      keyInjected(0x10, KEYEVENTF_KEYUP),
  };
  EXPECT_EQ(m_recorder.events(), expected);
}

TEST_F(DisplayWindowInputTest, LosingFocusReleasesWhatIsHeld) {
  handle(keyboard(SDL_KEYDOWN, SDLK_LSHIFT));
  handle(keyboard(SDL_KEYDOWN, SDLK_a));
  handle(keyboard(SDL_KEYDOWN, SDLK_b));
  handle(keyboard(SDL_KEYUP, SDLK_b));
  handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 240, 320));
  handle(mouseMotion(2, 3));
  m_recorder.take();
  handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  handle(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 2, 3));
  handle(keyboard(SDL_KEYUP, SDLK_a));
  const std::vector<InjectedEvent> expected = {
      keyInjected(0x10, KEYEVENTF_KEYUP),
      keyInjected(0x41, KEYEVENTF_KEYUP),
      mouseInjected(MOUSEEVENTF_LEFTUP, 274, 205),
  };
  EXPECT_EQ(m_recorder.events(), expected);
}

class DisplayWindowFrameTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { initScreen({5, 4, GetParam()}); }
  void TearDown() override { initScreen({}); }
};

// The frame shows each pixel as the screen holds it, opaque.
TEST_P(DisplayWindowFrameTest, CopiesEveryPixelAsStored) {
  screen().fillRect(0, 0, 5, 4, 255, 255, 255);
  screen().fillRect(1, 0, 2, 3, 255, 0, 0);
  screen().setPixel(4, 3, 0, 0, 255);
  screen().setPixel(0, 3, 0x12, 0x34, 0x56);
  ArgbFrame frame;
  copyScreenArgb(screen(), frame);
  ASSERT_EQ(frame.width, 5);
  ASSERT_EQ(frame.height, 4);
  ASSERT_EQ(frame.pixels.size(), 20u);
  EXPECT_EQ(frame.generation, screen().generation());
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x) {
      const Rgb stored = screen().pixel(x, y);
      const std::uint32_t expected =
          0xFF000000u | std::uint32_t{stored.red} << 16 | std::uint32_t{stored.green} << 8 | stored.blue;
      EXPECT_EQ(frame.pixels[static_cast<std::size_t>(y * 5 + x)], expected) << x << "," << y;
    }
  }
  EXPECT_EQ(frame.pixels[1], 0xFFFF0000u);
  EXPECT_EQ(frame.pixels[19], 0xFF0000FFu);
  if (GetParam() >= 24) {
    EXPECT_EQ(frame.pixels[15], 0xFF123456u);
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, DisplayWindowFrameTest, ::testing::Values(8, 16, 24, 32));

// Sets an environment variable, or with no value removes it, for the life of
// the object.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    if (m_old) {
      setenv(m_name, m_old->c_str(), 1);
    } else {
      unsetenv(m_name);
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

struct Fill {
  int x, y, width, height;
  std::uint32_t rgb;
};

class DisplayWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { initScreen({240, 320, 16}); }
  void TearDown() override { initScreen({}); }

  // Paints `fills` on the screen and returns the picture they make, opaque
  // ARGB: colours that RGB565 holds exactly.
  static std::vector<std::uint32_t> paint(int width, int height, const std::vector<Fill>& fills) {
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFF000000u);
    for (const Fill& fill : fills) {
      screen().fillRect(fill.x, fill.y, fill.width, fill.height, static_cast<std::uint8_t>(fill.rgb >> 16),
                        static_cast<std::uint8_t>(fill.rgb >> 8), static_cast<std::uint8_t>(fill.rgb));
      for (int y = fill.y; y < fill.y + fill.height; ++y) {
        for (int x = fill.x; x < fill.x + fill.width; ++x) {
          picture[static_cast<std::size_t>(y * width + x)] = 0xFF000000u | fill.rgb;
        }
      }
    }
    return picture;
  }

  static bool shows(const DisplayWindow& window, int width, int height, const std::vector<std::uint32_t>& picture) {
    const ArgbFrame frame = window.snapshot();
    return frame.width == width && frame.height == height && frame.pixels == picture;
  }

  ScopedEnvironment m_driver{"SDL_VIDEODRIVER", "offscreen"};
  // Drawn without GL: the host's GL driver keeps allocations in statics that
  // vanish when SDL unloads it, which LeakSanitizer reports as leaks.
  ScopedEnvironment m_renderer{"SDL_RENDER_DRIVER", "software"};
  ScopedEnvironment m_framebuffer{"SDL_FRAMEBUFFER_ACCELERATION", "0"};
};

TEST_F(DisplayWindowTest, ShowsTheScreenAndFollowsItsChanges) {
  std::vector<Fill> fills = {
      {10, 20, 30, 40, 0xFF0000}, {200, 0, 40, 50, 0x00FF00}, {0, 300, 240, 20, 0x0000FF}, {239, 319, 1, 1, 0xFFFFFF}};
  std::vector<std::uint32_t> picture = paint(240, 320, fills);
  auto window = DisplayWindow::open(2);
  ASSERT_TRUE(window);
  EXPECT_TRUE(waitUntil([&] { return shows(*window, 240, 320, picture); }));

  fills.push_back({100, 100, 20, 10, 0xFFFF00});
  picture = paint(240, 320, fills);
  EXPECT_TRUE(waitUntil([&] { return shows(*window, 240, 320, picture); }));
}

TEST_F(DisplayWindowTest, FollowsAChangeOfScreenMode) {
  auto window = DisplayWindow::open(2);
  ASSERT_TRUE(window);
  EXPECT_TRUE(waitUntil([&] { return window->snapshot().width == 240; }));
  initScreen({100, 50, 32});
  const std::vector<std::uint32_t> picture = paint(100, 50, {{5, 5, 90, 10, 0x123456}, {0, 49, 100, 1, 0xFF00FF}});
  EXPECT_TRUE(waitUntil([&] { return shows(*window, 100, 50, picture); }));
}

TEST_F(DisplayWindowTest, TurnsItsMouseAndKeysIntoDeviceInput) {
  InputRecorder recorder;
  auto window = DisplayWindow::open(2);
  ASSERT_TRUE(window);
  window->postEvent(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 240, 320));
  window->postEvent(mouseMotion(479, 0));
  window->postEvent(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 479, 0));
  window->postEvent(keyboard(SDL_KEYDOWN, SDLK_RETURN));
  window->postEvent(keyboard(SDL_KEYUP, SDLK_RETURN));
  const std::vector<InjectedEvent> expected = {
      mouseInjected(MOUSEEVENTF_MOVE, 32904, 32870),
      mouseInjected(MOUSEEVENTF_LEFTDOWN, 32904, 32870),
      mouseInjected(MOUSEEVENTF_MOVE, 65535, 0),
      mouseInjected(MOUSEEVENTF_LEFTUP, 65535, 0),
      keyInjected(0x0D, 0),
      keyInjected(0x0D, KEYEVENTF_KEYUP),
  };
  EXPECT_TRUE(waitUntil([&] { return recorder.events().size() >= expected.size(); }));
  EXPECT_EQ(recorder.events(), expected);
}

TEST_F(DisplayWindowTest, TellsItsOwnerWhenTheUserClosesIt) {
  auto window = DisplayWindow::open();
  ASSERT_TRUE(window);
  std::mutex mutex;
  std::vector<std::thread::id> callers;
  window->onClose([&] {
    std::lock_guard lock(mutex);
    callers.push_back(std::this_thread::get_id());
  });
  window->postEvent(windowEvent(SDL_WINDOWEVENT_CLOSE));
  EXPECT_TRUE(waitUntil([&] {
    std::lock_guard lock(mutex);
    return !callers.empty();
  }));
  std::lock_guard lock(mutex);
  ASSERT_EQ(callers.size(), 1u);
  EXPECT_NE(callers[0], std::this_thread::get_id());
}

TEST_F(DisplayWindowTest, OpensOneAtATimeAndAgainAfterClosing) {
  auto first = DisplayWindow::open();
  ASSERT_TRUE(first);
  EXPECT_FALSE(DisplayWindow::open());
  first.reset();
  const std::vector<std::uint32_t> picture = paint(240, 320, {{0, 0, 240, 320, 0x00FF00}});
  auto second = DisplayWindow::open();
  ASSERT_TRUE(second);
  EXPECT_TRUE(waitUntil([&] { return shows(*second, 240, 320, picture); }));
}

TEST_F(DisplayWindowTest, GivesNothingWithoutADisplay) {
  {
    ScopedEnvironment unknownDriver("SDL_VIDEODRIVER", "no-such-display");
    EXPECT_FALSE(DisplayWindow::open());
  }
  {
    // Nothing to reach: SDL would fall back to drawing into memory.
    ScopedEnvironment anyDriver("SDL_VIDEODRIVER", nullptr);
    ScopedEnvironment noX11("DISPLAY", nullptr);
    ScopedEnvironment noWayland("WAYLAND_DISPLAY", nullptr);
    ScopedEnvironment noRuntimeDirectory("XDG_RUNTIME_DIR", "/nonexistent");
    EXPECT_FALSE(DisplayWindow::open());
  }
  EXPECT_TRUE(DisplayWindow::open());
}

}  // namespace
}  // namespace device
