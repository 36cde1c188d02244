// Keys, taps and characters sent through a virtual keyboard and pointer reach
// a window on a headless sway as its own keyboard and mouse would deliver them.
#include "platform/wayland/wayland_input.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/wayland/bare_compositor.h"
#include "platform/wayland/wayland_recorder.h"
#include "support/headless_sway.h"
#include "support/wait_for.h"

namespace wayland_test {

void PrintTo(const WaylandRecorder::Button& b, std::ostream* out) {
  *out << (b.press ? "press " : "release ") << std::hex << b.button << std::dec << " at " << b.x << "," << b.y;
}

}  // namespace wayland_test

namespace {

using device::WaylandInput;
using test_support::HeadlessSway;
using test_support::WaitFor;
using wayland_test::BareCompositor;
using wayland_test::WaylandRecorder;
using Button = WaylandRecorder::Button;

constexpr std::chrono::seconds kSyncBound{10};
// Sizes that do not divide 65536, so that a position rounded the wrong way
// lands on a neighbouring pixel.
constexpr int kWidth = 300;
constexpr int kHeight = 196;
constexpr std::uint32_t kLeftButton = 0x110;  // BTN_LEFT
constexpr std::uint32_t kShiftL = 0xFFE1, kReturn = 0xFF0D, kKeypad0 = 0xFFB0;

// The smallest absolute position (0..65535) that lands on pixel `p`, and the largest.
std::int32_t Absolute(int p, int size) { return (p * 65536 + size - 1) / size; }
std::int32_t LastAbsolute(int p, int size) { return Absolute(p + 1, size) - 1; }

class WaylandInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HeadlessSway::installed()) GTEST_SKIP() << "sway is not installed (scripts/setup.sh installs it)";
    std::string error;
    // No background program: the window is all there is on the output.
    m_sway = HeadlessSway::start({kWidth, kHeight, ""}, error);
    ASSERT_TRUE(m_sway) << error;
    m_recorder = std::make_unique<WaylandRecorder>(m_sway->socketPath());
    ASSERT_TRUE(m_recorder->ready());
    // Made full screen once it is shown.
    ASSERT_TRUE(WaitFor([&] {
      m_recorder->collect();
      return m_recorder->width() == kWidth && m_recorder->height() == kHeight;
    })) << m_recorder->width()
        << "x" << m_recorder->height();
    // The seat has a keyboard only once the input's virtual one is there, so
    // the window's keyboard focus comes after.
    m_input = WaylandInput::open(m_sway->socketPath(), error);
    ASSERT_TRUE(m_input) << error;
    ASSERT_TRUE(WaitFor([&] {
      m_recorder->collect();
      return m_recorder->focused();
    }));
  }

  // Puts the pointer on a pixel, once the window says the pointer is over it.
  void Point(int x, int y) {
    m_input->pointerTo(Absolute(x, kWidth), Absolute(y, kHeight));
    ASSERT_TRUE(m_input->sync(kSyncBound));
    ASSERT_TRUE(WaitFor([&] {
      m_recorder->collect();
      return m_recorder->pointed();
    }));
  }

  // Everything sent so far, as the window got it.
  void Delivered() {
    ASSERT_TRUE(m_input->sync(kSyncBound));
    ASSERT_TRUE(m_recorder->collectAll());
  }

  // The keysyms pressed, shift keys left out.
  std::vector<std::uint32_t> Pressed() {
    Delivered();
    std::vector<std::uint32_t> pressed;
    for (const std::uint32_t keysym : m_recorder->pressedKeysyms()) {
      if (keysym != kShiftL) pressed.push_back(keysym);
    }
    return pressed;
  }

  std::unique_ptr<HeadlessSway> m_sway;
  std::unique_ptr<WaylandRecorder> m_recorder;
  std::unique_ptr<WaylandInput> m_input;
};

TEST_F(WaylandInputTest, TheButtonGoesDownAndUpAtThePixelPointedAt) {
  Point(kWidth / 2, kHeight / 2);
  struct Case {
    int x, y;
  };
  const Case cases[] = {{0, 0}, {kWidth - 1, kHeight - 1}, {1, 1}, {149, 97}, {kWidth - 2, 3}};
  std::vector<Button> expected;
  for (const Case& c : cases) {
    // Both ends of the pixel's span of positions.
    for (const auto& place : {Absolute, LastAbsolute}) {
      m_input->pointerTo(place(c.x, kWidth), place(c.y, kHeight));
      m_input->leftButton(true);
      m_input->leftButton(false);
      expected.push_back({true, kLeftButton, c.x, c.y});
      expected.push_back({false, kLeftButton, c.x, c.y});
    }
  }
  m_input->pointerBy(-7, 2);
  m_input->leftButton(true);
  m_input->leftButton(false);
  expected.push_back({true, kLeftButton, kWidth - 2 - 7, 3 + 2});
  expected.push_back({false, kLeftButton, kWidth - 2 - 7, 3 + 2});
  Delivered();
  EXPECT_EQ(m_recorder->buttons(), expected);
}

TEST_F(WaylandInputTest, KeysAreTheKeymapsKeysWithTheViewersModifiers) {
  struct Stroke {
    std::uint8_t virtualKey;
    bool down;
  };
  const Stroke strokes[] = {
      {0x10, true}, {'A', true},   {'A', false}, {0x10, false}, {'A', true},  {'A', false},
      {'1', true},  {'1', false},  {0xBA, true}, {0xBA, false}, {0x0D, true}, {0x0D, false},
      {0x10, true}, {'1', true},   {'1', false}, {0x10, false}, {0x07, true}, {0x07, false},  // 0x07 names no key
      {0x60, true}, {0x60, false},                                                            // the number pad's 0
      {'B', true},  {'B', true},   {'B', false},  // a repeated press: the client repeats it, not the compositor
  };
  for (const Stroke& s : strokes) m_input->key(s.virtualKey, s.down);
  EXPECT_EQ(Pressed(), std::vector<std::uint32_t>({'A', 'a', '1', ';', kReturn, '!', kKeypad0, 'b'}));
  EXPECT_EQ(m_recorder->text(), "Aa1;\r!0b");
}

TEST_F(WaylandInputTest, CharactersTypeThemselvesBindingSpareKeysForOthers) {
  const std::u16string text = u"a\u00E9\u263AZ!\u00E9";
  for (const char16_t c : text) EXPECT_TRUE(m_input->type(c)) << static_cast<int>(c);
  EXPECT_FALSE(m_input->type(0x01));
  EXPECT_FALSE(m_input->type(0xD800));
  m_input->key(0x10, true);  // the viewer's shift does not change what a character types
  EXPECT_TRUE(m_input->type(u'q'));
  EXPECT_TRUE(m_input->type(u'\u00FC'));
  m_input->key(0x10, false);
  EXPECT_EQ(Pressed(), std::vector<std::uint32_t>({'a', 0xE9, 0x0100263A, 'Z', '!', 0xE9, 'q', 0xFC}));
  EXPECT_EQ(m_recorder->text(), "a\u00E9\u263AZ!\u00E9q\u00FC");
}

TEST_F(WaylandInputTest, SyncSaysTheCompositorTookWhatWasSent) {
  Point(10, 10);
  for (int i = 0; i < 50; ++i) {
    m_input->key('C', true);
    m_input->key('C', false);
    m_input->leftButton(true);
    m_input->leftButton(false);
  }
  // Taken means passed on: the window has them all once the compositor answers it.
  EXPECT_TRUE(m_input->sync(kSyncBound));
  ASSERT_TRUE(m_recorder->collectAll());
  EXPECT_EQ(m_recorder->pressedKeysyms(), std::vector<std::uint32_t>(50, 'c'));
  EXPECT_EQ(m_recorder->buttons().size(), 100U);
  m_sway->stop();
  EXPECT_FALSE(m_input->sync(kSyncBound));
  // Whatever comes after the compositor went is dropped, not a crash.
  m_input->key('C', true);
  m_input->pointerTo(0, 0);
  m_input->type(u'c');
  EXPECT_FALSE(m_input->sync(kSyncBound));
}

// A compositor that cannot be worked, or none at all: refused at once, with
// one line that says why.
TEST(WaylandInputRefusalTest, ACompositorWithoutVirtualDevicesIsRefusedWithAReason) {
  const BareCompositor bare;  // an output, and no virtual devices nor a seat
  ASSERT_FALSE(bare.socketPath().empty());
  struct Case {
    std::string socket;
    const char* reason;
  };
  const Case cases[] = {
      {"/nonexistent/wayland-9", "cannot connect"},
      {bare.socketPath(), "has no virtual pointer/keyboard"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.socket);
    std::string error;
    EXPECT_FALSE(WaylandInput::open(c.socket, error));
    // Said at once: waiting for what never comes would end in another reason.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_NE(error.find(c.socket), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

}  // namespace
