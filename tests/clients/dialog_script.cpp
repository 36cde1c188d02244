#include "dialog_script.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/controls/control_classes.h"
#include "platform/controls/control_messages.h"
#include "platform/dialogs/dialog_frame.h"
#include "platform/dialogs/modal_dialog.h"
#include "platform/dialogs/sip_layout.h"
#include "platform/dialogs/soft_input_panel.h"
#include "platform/gfx/font/font.h"
#include "platform/gfx/screen.h"
#include "platform/ui/dialog_resources.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_paint.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_tree.h"
#include "res/dialog_templates.h"

namespace clients_test {
namespace {

namespace in = device::input;

constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;
constexpr UINT kStepMessage = WM_USER + 100;
// Input can make more input (a key tapped on the soft input panel is
// injected when the tap is handled); a step message goes round the queue
// this many times more so that such input is handled before the check.
constexpr LPARAM kSettlingRounds = 2;
constexpr auto kTimeLimit = std::chrono::seconds(20);

std::int32_t Absolute(int pixel, int size) { return (pixel * 65536 + size - 1) / size; }

void Stylus(std::uint32_t flags, POINT p) {
  in::mouseEvent(in::MOUSEEVENTF_ABSOLUTE | flags, Absolute(p.x, kScreenWidth), Absolute(p.y, kScreenHeight), 0, 0);
}

POINT CentreOf(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Ends the modal loops of the test's thread after the time limit, so that a
// dialog that never ends fails the test instead of hanging it.
class Watchdog {
 public:
  explicit Watchdog(HWND windowOnTestThread)
      : m_thread([this, windowOnTestThread] {
          std::unique_lock lock(m_mutex);
          if (!m_done.wait_for(lock, kTimeLimit, [this] { return m_finished; })) {
            m_fired = true;
            device::postQuitMessageTo(windowOnTestThread, 0);
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(m_mutex);
      m_finished = true;
    }
    m_done.notify_all();
    m_thread.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  bool fired() {
    std::lock_guard lock(m_mutex);
    return m_fired;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_done;
  bool m_finished = false;
  bool m_fired = false;
  std::thread m_thread;
};

// Hands every queued message to its window until the queue is empty.
void DispatchQueued() {
  device::Message message;
  while (device::getMessageFor(message, std::chrono::milliseconds(0)) == device::WaitResult::Message) {
    device::dispatchMessage(message);
  }
}

}  // namespace

INT_PTR RunScript(CDialog& dialog, const std::vector<Step>& steps) {
  std::size_t acted = 0;    // steps whose input has been injected
  std::size_t checked = 0;  // steps whose check has run
  bool ended = false;
  // Step messages queue up behind the injected input, so each one arrives
  // after the previous step's input has been handled, whichever modal loop
  // (the dialog's or one it opened) takes it off the queue.
  HWND observer = device::createMessageWindow([&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message != kStepMessage) return device::defWindowProc(hwnd, message, wParam, lParam);
    if (lParam > 0) {
      device::postMessage(hwnd, kStepMessage, wParam, lParam - 1);
      return 0;
    }
    const auto index = static_cast<std::size_t>(wParam);
    if (index > 0) {
      const Step& done = steps[index - 1];
      SCOPED_TRACE("after step " + std::to_string(index) + ": " + done.what);
      if (done.check) done.check();
      checked = index;
    }
    if (index < steps.size() && !ended) {
      if (steps[index].act) steps[index].act();
      acted = index + 1;
      device::postMessage(hwnd, kStepMessage, index + 1, kSettlingRounds);
    }
    return 0;
  });
  device::postMessage(observer, kStepMessage, 0, 0);
  INT_PTR result = 0;
  {
    Watchdog watchdog(observer);
    result = dialog.DoModal();
    ended = true;
    DispatchQueued();
    EXPECT_FALSE(watchdog.fired()) << "the dialog did not end; " << acted << " of " << steps.size() << " steps played";
  }
  EXPECT_EQ(acted, steps.size()) << "the dialog ended early";
  EXPECT_EQ(checked, acted);
  device::destroyWindow(observer);
  return result;
}

void Tap(POINT screenPoint) {
  Stylus(in::MOUSEEVENTF_MOVE | in::MOUSEEVENTF_LEFTDOWN, screenPoint);
  Stylus(in::MOUSEEVENTF_LEFTUP, screenPoint);
}

void DoubleTap(POINT screenPoint) {
  Tap(screenPoint);
  Tap(screenPoint);
}

void Press(std::uint8_t virtualKey) {
  in::keyEvent(virtualKey, 0, 0, 0);
  in::keyEvent(virtualKey, 0, in::KEYEVENTF_KEYUP, 0);
}

void Type(std::u16string_view text) {
  struct Symbol {
    char16_t character;
    std::uint8_t key;
    bool shift;
  };
  static constexpr Symbol kSymbols[] = {
      {u' ', 0x20, false}, {u'.', 0xBE, false}, {u':', 0xBA, true}, {u'-', 0xBD, false},
      {u'_', 0xBD, true},  {u'/', 0xBF, false}, {u'@', 0x32, true},
  };
  for (const char16_t c : text) {
    std::uint8_t key = 0;
    bool shift = false;
    if (c >= u'a' && c <= u'z') {
      key = static_cast<std::uint8_t>(c - u'a' + 'A');
    } else if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) {
      key = static_cast<std::uint8_t>(c);
      shift = c >= u'A' && c <= u'Z';
    } else {
      for (const Symbol& s : kSymbols) {
        if (s.character == c) {
          key = s.key;
          shift = s.shift;
        }
      }
    }
    if (key == 0) {
      ADD_FAILURE() << "no key types character " << static_cast<unsigned>(c);
      continue;
    }
    if (shift) in::keyEvent(static_cast<std::uint8_t>(VK_SHIFT), 0, 0, 0);
    Press(key);
    if (shift) in::keyEvent(static_cast<std::uint8_t>(VK_SHIFT), 0, in::KEYEVENTF_KEYUP, 0);
  }
}

void TapControl(HWND dialog, int id) {
  HWND control = device::dialogItem(dialog, id);
  ASSERT_NE(control, nullptr) << "no control " << id;
  Tap(CentreOf(device::windowRect(control)));
}

POINT ListRowPoint(HWND dialog, int listId, int row) {
  HWND list = device::dialogItem(dialog, listId);
  EXPECT_NE(list, nullptr) << "no list " << listId;
  const RECT r = device::windowRect(list);
  const int top = static_cast<int>(device::sendMessage(list, device::controls::LB_GETTOPINDEX, 0, 0));
  const int height = device::gdi::Font::system().height();
  return {r.left + 10, r.top + 1 + (row - top) * height + height / 2};  // inside the one-pixel border
}

void TapCaptionOk(HWND dialog) {
  const RECT ok = device::dialogs::okButtonRect(device::dialogs::FrameKind::shell, device::clientRect(dialog).right);
  POINT centre = CentreOf(ok);
  device::clientToScreen(dialog, centre);
  Tap(centre);
}

void TapSipKey(HWND dialog, std::u16string_view label) {
  HWND panel = device::dialogs::softInputPanel(dialog);
  ASSERT_NE(panel, nullptr) << "no soft input panel";
  const device::dialogs::SipKey* key = device::dialogs::sipKeyLabelled(label);
  ASSERT_NE(key, nullptr) << "no key on the panel";
  POINT centre = CentreOf(device::dialogs::sipKeyRect(*key, device::clientRect(panel).right));
  device::clientToScreen(panel, centre);
  Tap(centre);
}

void ProgramDialogTest::SetUp() {
  device::initScreen({kScreenWidth, kScreenHeight, 16});
  device::startWindowSystem();
  device::controls::registerControlClasses();
  device::installDialogResources(ProgramDialogs());
  device::CreateWindowParams params;
  params.style = WS_VISIBLE;
  params.rect = {0, 0, kScreenWidth, kScreenHeight};
  params.procedure = device::defWindowProc;
  HWND main = device::createWindow(params);
  ASSERT_NE(main, nullptr);
  device::setActiveWindow(main);
  device::dialogs::setApplicationMainWindow(main);
}

void ProgramDialogTest::TearDown() {
  for (HWND top : device::topLevelWindows()) device::destroyWindow(top);
  // Drops what is left, a WM_QUIT passed on by an ended modal loop included.
  device::Message message;
  for (int i = 0; i < 10000; ++i) {
    if (device::getMessageFor(message, std::chrono::milliseconds(0)) == device::WaitResult::TimedOut) break;
  }
  device::dialogs::setApplicationMainWindow(nullptr);
  device::installDialogResources({});
  device::stopWindowSystem();
}

}  // namespace clients_test
