// Injected keys and pointer events arrive at windows as a person's input would.
#include "platform/ui/window_input.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "platform/gfx/screen.h"
#include "platform/ui/input.h"
#include "platform/ui/key_translation.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_paint.h"
#include "platform/ui/window_tree.h"

namespace {

using device::Message;
namespace in = device::input;

class WindowInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device::initScreen({240, 320, 16});
    device::startWindowSystem();
    m_top = Make({0, 0, 240, 320}, nullptr);
    m_button = Make({20, 40, 100, 60}, m_top);
    m_other = Make({120, 40, 200, 60}, m_top);
  }
  void TearDown() override {
    device::destroyWindow(m_top);
    device::stopWindowSystem();
  }

  HWND Make(RECT rect, HWND parent) {
    device::CreateWindowParams params;
    params.rect = rect;
    params.parent = parent;
    params.style = WS_VISIBLE | (parent != nullptr ? WS_CHILD : 0);
    params.procedure = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if ((m >= WM_KEYDOWN && m <= WM_CHAR) || (m >= WM_MOUSEMOVE && m <= WM_LBUTTONDBLCLK))
        m_got.push_back({h, m, w, l});
      return device::defWindowProc(h, m, w, l);
    };
    return device::createWindow(params);
  }

  // Hands every queued message to its window; injected events are routed on the way.
  std::vector<Message> Pump() {
    m_got.clear();
    Message message;
    while (device::getMessageFor(message, std::chrono::milliseconds(30)) == device::WaitResult::Message)
      device::dispatchMessage(message);
    return m_got;
  }

  // Absolute position of a pixel's top-left corner.
  static std::int32_t Abs(int pixel, int size) { return (pixel * 65536 + size - 1) / size; }
  void Tap(int x, int y, std::uint32_t extra = 0) {
    in::mouseEvent(in::MOUSEEVENTF_ABSOLUTE | in::MOUSEEVENTF_MOVE | extra, Abs(x, 240), Abs(y, 320), 0, 0);
  }

  HWND m_top = nullptr;
  HWND m_button = nullptr;
  HWND m_other = nullptr;
  std::vector<Message> m_got;
};

TEST_F(WindowInputTest, AbsolutePositionsMapToPixels) {
  const struct {
    std::int32_t absolute;
    int pixel;
  } cases[] = {{0, 0}, {65535, 239}, {32768, 120}, {Abs(25, 240), 25}, {-5, 0}, {70000, 239}};
  for (const auto& c : cases) {
    in::mouseEvent(in::MOUSEEVENTF_ABSOLUTE | in::MOUSEEVENTF_MOVE, c.absolute, 0, 0, 0);
    const std::vector<Message> got = Pump();
    ASSERT_EQ(got.size(), 1u) << c.absolute;
    EXPECT_EQ(got[0].hwnd, m_top);  // the top row lies in no child
    EXPECT_EQ(GET_X_LPARAM(got[0].lParam), c.pixel) << c.absolute;
  }
}

TEST_F(WindowInputTest, TapArrivesAsDownAndUpInClientCoordinates) {
  Tap(30, 45, in::MOUSEEVENTF_LEFTDOWN);
  in::mouseEvent(in::MOUSEEVENTF_ABSOLUTE | in::MOUSEEVENTF_LEFTUP, Abs(30, 240), Abs(45, 320), 0, 0);
  EXPECT_EQ(Pump(), (std::vector<Message>{{m_button, WM_MOUSEMOVE, 0, MAKELPARAM_POINT(10, 5)},
                                          {m_button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM_POINT(10, 5)},
                                          {m_button, WM_LBUTTONUP, 0, MAKELPARAM_POINT(10, 5)}}));
}

TEST_F(WindowInputTest, SecondQuickPressIsADoubleClickAndAThirdStartsAgain) {
  std::vector<UINT> presses;
  for (int i = 0; i < 3; ++i) {
    Tap(150, 50, in::MOUSEEVENTF_LEFTDOWN);
    in::mouseEvent(in::MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    for (const Message& m : Pump()) {
      if (m.message != WM_MOUSEMOVE && m.message != WM_LBUTTONUP) presses.push_back(m.message);
    }
  }
  EXPECT_EQ(presses, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
}

TEST_F(WindowInputTest, CaptureKeepsTheButtonReleaseWithTheWindowThatWasPressed) {
  device::setCapture(m_button);
  Tap(150, 50, in::MOUSEEVENTF_LEFTUP);
  const std::vector<Message> got = Pump();
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back().hwnd, m_button);
  EXPECT_EQ(GET_X_LPARAM(got.back().lParam), 130);  // client coordinates of the pressed window
  device::releaseCapture();
}

TEST_F(WindowInputTest, DisabledWindowAndItsChildrenIgnoreTheStylus) {
  device::enableWindow(m_button, false);
  Tap(30, 45, in::MOUSEEVENTF_LEFTDOWN);
  EXPECT_TRUE(Pump().empty());
  device::enableWindow(m_button, true);
  device::enableWindow(m_top, false);
  Tap(150, 50, in::MOUSEEVENTF_LEFTDOWN);
  EXPECT_TRUE(Pump().empty());
}

TEST_F(WindowInputTest, TappingANonActivatingPopupLeavesTheActiveWindow) {
  device::setActiveWindow(m_top);
  device::CreateWindowParams params;
  params.rect = {0, 100, 100, 150};
  params.style = WS_POPUP | WS_VISIBLE;
  params.exStyle = WS_EX_NOACTIVATE;
  params.procedure = [](HWND h, UINT m, WPARAM w, LPARAM l) { return device::defWindowProc(h, m, w, l); };
  HWND popup = device::createWindow(params);
  Tap(10, 110, in::MOUSEEVENTF_LEFTDOWN);
  Pump();
  EXPECT_EQ(device::activeWindow(), m_top);
  device::destroyWindow(popup);
}

TEST_F(WindowInputTest, KeysGoToTheFocusWithTheirCharacters) {
  device::setFocus(m_other);
  in::keyEvent(0x10, 0, 0, 0);  // shift down
  in::keyEvent('A', 0, 0, 0);
  in::keyEvent('A', 0, in::KEYEVENTF_KEYUP, 0);
  in::keyEvent(0x10, 0, in::KEYEVENTF_KEYUP, 0);
  in::keyEvent('B', 0, 0, 0);
  EXPECT_EQ(Pump(), (std::vector<Message>{{m_other, WM_KEYDOWN, 0x10, 0},
                                          {m_other, WM_KEYDOWN, 'A', 0},
                                          {m_other, WM_CHAR, u'A', 0},
                                          {m_other, WM_KEYUP, 'A', 0},
                                          {m_other, WM_KEYUP, 0x10, 0},
                                          {m_other, WM_KEYDOWN, 'B', 0},
                                          {m_other, WM_CHAR, u'b', 0}}));
}

TEST(KeyTranslationTest, CharactersOfKeys) {
  const struct {
    std::uint8_t key;
    bool shift;
    bool control;
    char16_t expected;
  } cases[] = {
      {'Q', false, false, u'q'},  {'Q', true, false, u'Q'},  {'V', false, true, 0x16},    {'1', true, false, u'!'},
      {0xBE, false, false, u'.'}, {0xBA, true, false, u':'}, {0x0D, false, false, u'\r'}, {0x08, false, false, u'\b'},
      {0x25, false, false, 0},    {'1', false, true, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(device::characterForKey(c.key, c.shift, c.control), c.expected) << int{c.key};
  }
}

// Another thread injects and waits until the windows' thread has handled
// what it injected, the way the device's worker carries out a viewer's event
// before it reads the next one.
TEST_F(WindowInputTest, AWaitForInjectedInputEndsOnceItsMessagesAreHandled) {
  device::setFocus(m_button);
  std::atomic<bool> done{false};
  bool handled = false;
  std::vector<Message> seenByThen;
  std::thread worker([&] {
    in::keyEvent('Q', 0, 0, 0);
    in::keyEvent('Q', 0, in::KEYEVENTF_KEYUP, 0);
    in::mouseEvent(in::MOUSEEVENTF_ABSOLUTE | in::MOUSEEVENTF_MOVE, Abs(150, 240), Abs(50, 320), 0, 0);
    handled = in::waitUntilInputHandled(std::chrono::seconds(30));
    seenByThen = m_got;
    done = true;
  });
  m_got.clear();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done && std::chrono::steady_clock::now() < deadline) {
    Message message;
    if (device::getMessageFor(message, std::chrono::milliseconds(10)) == device::WaitResult::Message)
      device::dispatchMessage(message);
  }
  worker.join();
  EXPECT_TRUE(handled);
  std::vector<std::pair<HWND, UINT>> arrived;
  for (const Message& m : seenByThen) arrived.emplace_back(m.hwnd, m.message);
  EXPECT_EQ(arrived, (std::vector<std::pair<HWND, UINT>>{
                         {m_button, WM_KEYDOWN}, {m_button, WM_CHAR}, {m_button, WM_KEYUP}, {m_other, WM_MOUSEMOVE}}));
}

TEST_F(WindowInputTest, AWaitForInjectedInputGivesUpWhenTheWindowsThreadDoesNotAnswer) {
  device::setFocus(m_button);
  in::keyEvent('Q', 0, 0, 0);
  // Nobody takes messages off this thread's queue meanwhile.
  std::thread worker([] { EXPECT_FALSE(in::waitUntilInputHandled(std::chrono::milliseconds(50))); });
  worker.join();
  EXPECT_FALSE(Pump().empty());  // the key is still there, handled late
}

TEST(InputBarrierTest, WithoutAWindowSystemNothingIsWaitedFor) {
  EXPECT_TRUE(in::waitUntilInputHandled(std::chrono::hours(1)));
}

}  // namespace
