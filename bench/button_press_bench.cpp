// What a tap on a push button costs the device at 1920x1080x32: a dialog in
// the middle of a large screen, the stylus pressed and released on its button
// (each travelling the whole way through the input queue), and the screen
// recomposed as the idle message loop does after each. "screen_pixels" is
// how much of the screen the last tap reported changed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/controls/control_classes.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_manager.h"
#include "platform/gfx/screen.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/test_card.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_paint.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_tree.h"

namespace {

namespace in = device::input;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kButtonId = 1;

device::DialogTemplate ButtonDialog() {
  device::DialogTemplate dialog;
  dialog.cx = 160;
  dialog.cy = 100;
  dialog.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_SETFONT | DS_CENTER;
  dialog.caption = u"Settings";
  dialog.fontName = u"System";
  dialog.pointSize = 8;
  dialog.items = {
      {2, u"STATIC", u"Name", 8, 8, 40, 10, WS_CHILD | WS_VISIBLE},
      {3, u"EDIT", u"device", 50, 6, 100, 14, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP},
      {4, u"LISTBOX", u"", 8, 26, 142, 40, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP},
      {kButtonId, u"BUTTON", u"Apply", 50, 72, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP},
  };
  return dialog;
}

class ButtonOnLargeScreen {
 public:
  ButtonOnLargeScreen() {
    device::initScreen({kWidth, kHeight, 32});
    device::paintTestCard();
    device::startWindowSystem();
    device::controls::registerControlClasses();
    m_dialog = device::dialogs::createDialog(ButtonDialog(), nullptr, nullptr, 0);
    const RECT button = device::windowRect(device::dialogItem(m_dialog, kButtonId));
    m_x = Absolute((button.left + button.right) / 2, kWidth);
    m_y = Absolute((button.top + button.bottom) / 2, kHeight);
    Settle();
  }
  ~ButtonOnLargeScreen() {
    device::destroyWindow(m_dialog);
    device::stopWindowSystem();
    device::initScreen({});
  }
  ButtonOnLargeScreen(const ButtonOnLargeScreen&) = delete;
  ButtonOnLargeScreen& operator=(const ButtonOnLargeScreen&) = delete;

  bool valid() const { return m_dialog != nullptr; }

  void Tap() {
    in::mouseEvent(in::MOUSEEVENTF_ABSOLUTE | in::MOUSEEVENTF_MOVE | in::MOUSEEVENTF_LEFTDOWN, m_x, m_y, 0, 0);
    Settle();
    in::mouseEvent(in::MOUSEEVENTF_ABSOLUTE | in::MOUSEEVENTF_LEFTUP, m_x, m_y, 0, 0);
    Settle();
  }

 private:
  static std::int32_t Absolute(int pixel, int size) { return (pixel * 65536 + size - 1) / size; }

  // Runs the queue dry; the loop recomposes the screen once it is idle.
  void Settle() {
    device::Message message;
    while (device::getMessageFor(message, std::chrono::milliseconds(0)) == device::WaitResult::Message) {
      if (!device::dialogs::isDialogMessage(m_dialog, message)) device::dispatchMessage(message);
    }
  }

  HWND m_dialog = nullptr;
  std::int32_t m_x = 0;
  std::int32_t m_y = 0;
};

double ChangedPixels(const std::vector<RECT>& changed) {
  double pixels = 0;
  for (const RECT& r : changed) pixels += static_cast<double>(r.right - r.left) * (r.bottom - r.top);
  return pixels;
}

void BM_PushButtonTapOnLargeScreen(benchmark::State& state) {
  ButtonOnLargeScreen screen;
  if (!screen.valid()) {
    state.SkipWithError("no dialog");
    return;
  }
  std::uint64_t before = 0;
  for (auto _ : state) {
    before = device::screen().generation();
    screen.Tap();
  }
  state.counters["screen_pixels"] = ChangedPixels(device::screen().changedSince(before));
}

}  // namespace

BENCHMARK(BM_PushButtonTapOnLargeScreen)->Unit(benchmark::kMicrosecond);
