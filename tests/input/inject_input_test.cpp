#include "input/inject_input.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "input/input_event.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/emulated_backend.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_tree.h"

namespace {

using device::input::InjectedEvent;
using Clock = std::chrono::steady_clock;

InjectedEvent Key(std::uint8_t vk, std::uint32_t flags) { return {InjectedEvent::Kind::Key, flags, vk, 0, 0}; }
InjectedEvent Mouse(std::uint32_t flags, std::int32_t x, std::int32_t y) {
  return {InjectedEvent::Kind::Mouse, flags, 0, x, y};
}

struct Recorded {
  InjectedEvent event;
  Clock::time_point at;
};

// A backend of the kind that types characters itself (a real display): its
// key and pointer events go into the device's stream, where the test hears them.
class TypingBackend final : public device::Backend, private device::ServedInput {
 public:
  std::u16string typed;
  device::CaptureSource& capture() override { return m_device.capture(); }
  device::ServedInput& input() override { return *this; }

 private:
  Abilities abilities() const override { return {.ownWindows = true, .typesCharacters = true}; }
  void inject(const InjectedEvent& event) override { m_device.input().inject(event); }
  bool type(char16_t character) override {
    typed += character;
    return true;
  }
  bool waitUntilHandled(std::chrono::milliseconds timeout) override {
    return m_device.input().waitUntilHandled(timeout);
  }

  device::EmulatedBackend m_device;
};

class InjectInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device::input::setInputSink([this](const InjectedEvent& e) { m_events.push_back({e, Clock::now()}); });
  }
  void TearDown() override { device::input::setInputSink(nullptr); }

  void Inject(std::uint32_t code, std::uint32_t wParam, std::uint16_t x, std::uint16_t y, std::int32_t downX = 0,
              std::int32_t downY = 0) {
    InjectInto(m_device, code, wParam, x, y, downX, downY);
  }
  void InjectInto(device::Backend& backend, std::uint32_t code, std::uint32_t wParam, std::uint16_t x, std::uint16_t y,
                  std::int32_t downX = 0, std::int32_t downY = 0) {
    const InputEvent event{code, wParam, x, y, downX, downY};
    std::uint8_t bytes[20];
    std::memcpy(bytes, &event, sizeof bytes);
    int replyLength = -1;
    std::uint8_t* reply = reinterpret_cast<std::uint8_t*>(this);
    EXPECT_EQ(InjectInput(backend, 20, bytes, &replyLength, &reply), 0);
    EXPECT_EQ(replyLength, 0);
    EXPECT_EQ(reply, nullptr);
  }

  std::vector<InjectedEvent> Events() const {
    std::vector<InjectedEvent> out;
    for (const Recorded& r : m_events) out.push_back(r.event);
    return out;
  }

  device::EmulatedBackend m_device;
  std::vector<Recorded> m_events;
};

struct EventCase {
  const char* name;
  std::uint32_t code;
  std::uint32_t wParam;
  std::vector<InjectedEvent> expected;
  int pauseAfter;  // index of the event after which 100 ms pass, or -1
};

TEST_F(InjectInputTest, KeyAndPointerEventsArriveInOrder) {
  const EventCase cases[] = {
      {"key down ignores bits 8-31", WM_KEYDOWN, 0x141, {Key(0x41, 0)}, -1},
      {"key up", WM_KEYUP, 0x141, {Key(0x41, 2)}, -1},
      {"system key down", WM_SYSKEYDOWN, 0x12, {Key(0x12, 0)}, -1},
      {"system key up", WM_SYSKEYUP, 0x12, {Key(0x12, 2)}, -1},
      {"move", WM_MOUSEMOVE, 0, {Mouse(0x8001, 100, 200)}, -1},
      {"down", WM_LBUTTONDOWN, 0, {Mouse(0x8001, 100, 200), Mouse(0x8002, 100, 200)}, -1},
      {"up", WM_LBUTTONUP, 0, {Mouse(0x8004, 100, 200)}, -1},
      {"double tap",
       WM_LBUTTONDBLCLK,
       0,
       {Mouse(0x8001, 100, 200), Mouse(0x8002, 100, 200), Mouse(0x8004, 100, 200), Mouse(0x8002, 100, 200),
        Mouse(0x8004, 100, 200)},
       2},
      {"tap", INPUT_TAP, 0, {Mouse(0x8001, 0, 0), Mouse(0x8002, 100, 200), Mouse(0x8004, 100, 200)}, -1},
      {"press and drag", INPUT_PRESS_DRAG, 0, {Mouse(0x0001, 0, 0), Mouse(0x0002, 0, 0), Mouse(0x8001, 100, 200)}, 1},
      {"code 0 does nothing", 0, 0, {}, -1},
      {"right button does nothing", 0x204, 0, {}, -1},
  };
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.name);
    m_events.clear();
    Inject(c.code, c.wParam, 100, 200);
    EXPECT_EQ(Events(), c.expected);
    if (c.pauseAfter >= 0) {
      const auto gap =
          m_events[static_cast<std::size_t>(c.pauseAfter) + 1].at - m_events[static_cast<std::size_t>(c.pauseAfter)].at;
      EXPECT_GE(gap, std::chrono::milliseconds(95));
    }
  }
}

std::u16string ClipboardText() {
  const auto* text = static_cast<const char16_t*>(device::clipboard::data(device::clipboard::CF_UNICODETEXT));
  return text != nullptr ? std::u16string(text) : std::u16string(u"<none>");
}

TEST_F(InjectInputTest, CharacterEventPastesThroughTheClipboard) {
  const std::vector<InjectedEvent> paste = {Key(0x11, 0), Key(0x56, 0), Key(0x56, 2), Key(0x11, 2)};
  const struct {
    std::uint32_t wParam;
    std::u16string text;
  } cases[] = {
      {0x0041, u"A"},       // one byte in bits 0-7
      {0xC3A9, u"\u00E9"},  // two bytes of UTF-8, first in bits 8-15
      {0x00C3, u""},        // a lone lead byte is no character: empty text, still pasted
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wParam);
    m_events.clear();
    Inject(WM_IME_CHAR, c.wParam, 0, 0);
    EXPECT_EQ(ClipboardText(), c.text);
    EXPECT_EQ(Events(), paste);
  }
}

TEST_F(InjectInputTest, CharacterGoesToAConsumerThatTypesItWithoutTheClipboard) {
  Inject(WM_IME_CHAR, 0x0041, 0, 0);
  TypingBackend typing;
  m_events.clear();
  InjectInto(typing, WM_IME_CHAR, 0xC3A9, 0, 0);
  InjectInto(typing, WM_IME_CHAR, 0x00C3, 0, 0);  // no character: nothing typed, nothing pasted
  InjectInto(typing, WM_IME_CHAR, 0x007A, 0, 0);
  EXPECT_EQ(typing.typed, u"\u00E9z");
  EXPECT_TRUE(m_events.empty());
  EXPECT_EQ(ClipboardText(), u"A");
}

TEST_F(InjectInputTest, CharacterZeroDoesNothing) {
  Inject(WM_IME_CHAR, 0x0041, 0, 0);
  m_events.clear();
  Inject(WM_IME_CHAR, 0, 0, 0);
  EXPECT_TRUE(m_events.empty());
  EXPECT_EQ(ClipboardText(), u"A");
}

TEST_F(InjectInputTest, CharacterEventGivesUpWhenTheClipboardIsBusy) {
  std::promise<void> opened;
  std::promise<void> done;
  std::thread holder([&] {
    EXPECT_TRUE(device::clipboard::open(nullptr));
    opened.set_value();
    done.get_future().wait();
    device::clipboard::close();
  });
  opened.get_future().wait();
  Inject(WM_IME_CHAR, 0x42, 0, 0);
  done.set_value();
  holder.join();
  EXPECT_TRUE(m_events.empty());
}

class WindowEventTest : public InjectInputTest {
 protected:
  void SetUp() override {
    InjectInputTest::SetUp();
    auto record = [this](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      m_posted.push_back({hwnd, m, w, l});
      return 0;
    };
    m_left = Place(record, {0, 30, 120, 320});
    m_right = Place(record, {120, 30, 240, 320});
  }
  void TearDown() override {
    device::destroyWindow(m_left);
    device::destroyWindow(m_right);
    InjectInputTest::TearDown();
  }
  static HWND Place(device::WindowProcedure procedure, RECT rect) {
    device::CreateWindowParams params;
    params.procedure = [procedure](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      // Creation and activation messages are not part of what the window event posts.
      if (m == WM_CREATE || m == WM_ACTIVATE || m == WM_DESTROY) return 0;
      return procedure(h, m, w, l);
    };
    params.style = WS_VISIBLE;
    params.rect = rect;
    return device::createWindow(params);
  }
  std::vector<device::Message> Drain() {
    m_posted.clear();
    device::Message message;
    while (device::getMessageFor(message, std::chrono::milliseconds(0)) == device::WaitResult::Message)
      device::dispatchMessage(message);
    return m_posted;
  }
  static LPARAM At(int x, int y) { return static_cast<LPARAM>((x & 0xFFFF) | ((y & 0xFFFF) << 16)); }

  HWND m_left = nullptr;
  HWND m_right = nullptr;
  std::vector<device::Message> m_posted;
};

TEST_F(WindowEventTest, MessagesGoToTheWindowUnderThePointInClientCoordinates) {
  Inject(INPUT_WND_CLICK, 7, 150, 60);
  EXPECT_EQ(Drain(), (std::vector<device::Message>{{m_right, WM_LBUTTONDOWN, 7, At(30, 30)},
                                                   {m_right, WM_LBUTTONUP, 7, At(30, 30)}}));
  EXPECT_EQ(device::foregroundWindow(), m_right);

  Inject(INPUT_WND_UP, 0, 10, 40);
  EXPECT_EQ(Drain(), (std::vector<device::Message>{{m_left, WM_LBUTTONUP, 0, At(10, 10)}}));
  EXPECT_EQ(device::foregroundWindow(), m_right);  // no foreground for a release

  Inject(INPUT_WND_MOVE, 0, 10, 5);  // above both windows: nothing
  EXPECT_TRUE(Drain().empty());
}

TEST_F(WindowEventTest, DoubleClickPausesBeforeTheSecondPress) {
  // Injected from a worker, as the command loop does, while this thread takes
  // each message as soon as it is posted and notes when.
  m_posted.clear();
  std::vector<Clock::time_point> arrivals;
  std::thread worker([this] { Inject(INPUT_WND_DBLCLK, 0, 20, 40); });
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
  while (m_posted.size() < 4 && Clock::now() < deadline) {
    device::Message message;
    if (device::getMessageFor(message, std::chrono::milliseconds(20)) == device::WaitResult::Message) {
      device::dispatchMessage(message);
      arrivals.resize(m_posted.size(), Clock::now());
    }
  }
  worker.join();
  EXPECT_EQ(m_posted, (std::vector<device::Message>{{m_left, WM_LBUTTONDOWN, 0, At(20, 10)},
                                                    {m_left, WM_LBUTTONUP, 0, At(20, 10)},
                                                    {m_left, WM_LBUTTONDBLCLK, 0, At(20, 10)},
                                                    {m_left, WM_LBUTTONUP, 0, At(20, 10)}}));
  ASSERT_EQ(arrivals.size(), 4u);
  EXPECT_GE(arrivals[2] - arrivals[1], std::chrono::milliseconds(95));
}

TEST_F(WindowEventTest, DragPressesInOneWindowAndMovesInAnother) {
  Inject(INPUT_WND_DRAG, 0, 200, 100, 10, 50);
  EXPECT_EQ(Drain(), (std::vector<device::Message>{{m_left, WM_LBUTTONDOWN, 0, At(10, 20)},
                                                   {m_right, WM_MOUSEMOVE, 0, At(80, 70)}}));
  EXPECT_EQ(device::foregroundWindow(), m_left);
}

}  // namespace
