// Keys, taps and characters sent through XTEST reach a window on the X
// display as its own keyboard and mouse would deliver them.
#include "platform/xdisplay/x_display_input.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/xdisplay/x_event_recorder.h"
#include "support/wait_for.h"
#include "support/xvfb_server.h"

namespace {

using device::XDisplayInput;
using test_support::WaitFor;
using test_support::XvfbOptions;
using test_support::XvfbServer;
using xdisplay_test::XEventRecorder;
using Button = XEventRecorder::Button;

constexpr std::chrono::seconds kSyncBound{10};
constexpr int kWidth = 96;
constexpr int kHeight = 64;
// The recording window.
constexpr int kLeft = 10;
constexpr int kTop = 8;

constexpr std::uint32_t kShiftL = 0xFFE1, kReturn = 0xFF0D, kBackSpace = 0xFF08;

// The smallest absolute position (0..65535) that lands on pixel `p`.
std::int32_t Absolute(int p, int size) { return (p * 65536 + size - 1) / size; }

class XDisplayInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbServer::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
    std::string error;
    m_server = XvfbServer::start({kWidth, kHeight, 24, {}}, error);
    ASSERT_TRUE(m_server) << error;
    m_recorder = std::make_unique<XEventRecorder>(m_server->display(), kLeft, kTop, 60, 40);
    ASSERT_TRUE(m_recorder->ready());
    m_input = XDisplayInput::open(m_server->display(), error);
    ASSERT_TRUE(m_input) << error;
  }

  // The keysyms pressed, shift keys left out, once there are `count`.
  std::vector<std::uint32_t> Pressed(std::size_t count) {
    EXPECT_TRUE(m_input->sync(kSyncBound));
    std::vector<std::uint32_t> pressed;
    EXPECT_TRUE(WaitFor([&] {
      m_recorder->collect();
      pressed.clear();
      for (const std::uint32_t keysym : m_recorder->pressedKeysyms()) {
        if (keysym != kShiftL) pressed.push_back(keysym);
      }
      return pressed.size() >= count;
    }));
    return pressed;
  }

  std::unique_ptr<XvfbServer> m_server;
  std::unique_ptr<XEventRecorder> m_recorder;
  std::unique_ptr<XDisplayInput> m_input;
};

TEST_F(XDisplayInputTest, TheButtonGoesDownAndUpAtThePixelPointedAt) {
  struct Case {
    int x, y;  // on the display
  };
  const Case cases[] = {{kLeft, kTop}, {kLeft + 59, kTop + 39}, {40, 30}};
  std::vector<Button> expected;
  for (const Case& c : cases) {
    m_input->pointerTo(Absolute(c.x, kWidth), Absolute(c.y, kHeight));
    m_input->leftButton(true);
    m_input->leftButton(false);
    expected.push_back({true, 1, c.x - kLeft, c.y - kTop});
    expected.push_back({false, 1, c.x - kLeft, c.y - kTop});
  }
  m_input->pointerBy(-7, 2);
  m_input->leftButton(true);
  m_input->leftButton(false);
  expected.push_back({true, 1, 40 - 7 - kLeft, 30 + 2 - kTop});
  expected.push_back({false, 1, 40 - 7 - kLeft, 30 + 2 - kTop});
  ASSERT_TRUE(m_input->sync(kSyncBound));
  ASSERT_TRUE(WaitFor([&] {
    m_recorder->collect();
    return m_recorder->buttons().size() >= expected.size();
  }));
  EXPECT_EQ(m_recorder->buttons(), expected);
}

TEST_F(XDisplayInputTest, KeysAreTheDisplaysKeysWithTheViewersShift) {
  struct Stroke {
    std::uint8_t virtualKey;
    bool down;
  };
  const Stroke strokes[] = {
      {0x10, true}, {'A', true},  {'A', false}, {0x10, false}, {'A', true},  {'A', false},
      {'1', true},  {'1', false}, {0xBA, true}, {0xBA, false}, {0x0D, true}, {0x0D, false},
      {0x10, true}, {'1', true},  {'1', false}, {0x10, false}, {0x07, true}, {0x07, false},  // 0x07 names no key
  };
  for (const Stroke& s : strokes) m_input->key(s.virtualKey, s.down);
  EXPECT_EQ(Pressed(6), std::vector<std::uint32_t>({'A', 'a', '1', ';', kReturn, '!'}));
}

TEST_F(XDisplayInputTest, CharactersTypeThemselvesBindingSpareKeysForOthers) {
  const std::u16string text = u"a!Z\u00E9\u4E2D\r\b\u00FC";
  for (const char16_t c : text) EXPECT_TRUE(m_input->type(c)) << static_cast<int>(c);
  EXPECT_FALSE(m_input->type(0x01));
  EXPECT_FALSE(m_input->type(0xD800));
  m_input->key(0x10, true);  // the viewer's shift does not change what a character types
  EXPECT_TRUE(m_input->type(u'q'));
  m_input->key(0x10, false);
  EXPECT_EQ(Pressed(text.size() + 1),
            std::vector<std::uint32_t>({'a', '!', 'Z', 0xE9, 0x01004E2D, kReturn, kBackSpace, 0xFC, 'q'}));
}

TEST_F(XDisplayInputTest, ADisplayWithoutXTestIsRefusedWithAReason) {
  XvfbOptions options;
  options.disabledExtensions = {"XTEST"};
  std::string error;
  const auto server = XvfbServer::start(options, error);
  ASSERT_TRUE(server) << error;
  EXPECT_FALSE(XDisplayInput::open(server->display(), error));
  EXPECT_NE(error.find("XTEST"), std::string::npos) << error;
}

}  // namespace
