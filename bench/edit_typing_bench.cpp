// What a key costs in an edit field holding N characters: the injected key
// travels the whole way (key down, character, key up), and the screen is
// repainted as the idle message loop would. Each round types a letter and
// takes it back with backspace, so the text keeps its length; "per_key" is
// the time of one of those keys.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/controls/control_classes.h"
#include "platform/controls/control_messages.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/screen.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_paint.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_tree.h"

namespace {

using device::controls::EM_SETSEL;
using device::controls::ES_AUTOHSCROLL;

// A white dialog-like window with one focused single-line edit on the device's screen.
class EditField {
 public:
  explicit EditField(std::size_t length) {
    device::initScreen({240, 320, 16});
    device::startWindowSystem();
    device::controls::registerControlClasses();
    device::CreateWindowParams dialog;
    dialog.rect = {0, 0, 240, 320};
    dialog.style = WS_VISIBLE;
    dialog.procedure = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m != WM_PAINT) return device::defWindowProc(h, m, w, l);
      const device::PaintTarget target = device::beginPaint(h);
      if (target.surface != nullptr) {
        device::gdi::Canvas canvas(*target.surface, target.origin, target.clip);
        canvas.fillRect(device::clientRect(h), device::gdi::RGB(255, 255, 255));
      }
      return 0;
    };
    m_dialog = device::createWindow(dialog);
    device::setActiveWindow(m_dialog);

    device::CreateWindowParams edit;
    edit.className = u"EDIT";
    edit.style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    edit.rect = {10, 10, 200, 34};
    edit.parent = m_dialog;
    edit.id = 1000;
    m_edit = device::createWindow(edit);
    std::u16string text(length, u'a');
    for (std::size_t i = 0; i < length; i += 7) text[i] = u' ';
    device::sendMessage(m_edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    device::setFocus(m_edit);
    Settle();
  }
  ~EditField() {
    device::destroyWindow(m_dialog);
    device::stopWindowSystem();
    device::initScreen({});
  }
  EditField(const EditField&) = delete;
  EditField& operator=(const EditField&) = delete;

  void PlaceCaret(std::size_t at) {
    device::sendMessage(m_edit, EM_SETSEL, at, static_cast<LPARAM>(at));
    Settle();
  }
  void Key(std::uint8_t key) {
    device::input::keyEvent(key, 0, 0, 0);
    device::input::keyEvent(key, 0, device::input::KEYEVENTF_KEYUP, 0);
    Settle();
  }

 private:
  // Runs the queue dry; the loop repaints the screen once it is idle.
  static void Settle() {
    device::Message message;
    while (device::getMessageFor(message, std::chrono::milliseconds(0)) == device::WaitResult::Message) {
      device::dispatchMessage(message);
    }
  }

  HWND m_dialog = nullptr;
  HWND m_edit = nullptr;
};

void TypeAt(benchmark::State& state, bool atEnd) {
  const auto length = static_cast<std::size_t>(state.range(0));
  EditField field(length);
  field.PlaceCaret(atEnd ? length : length / 2);
  for (auto _ : state) {
    field.Key('X');
    field.Key(static_cast<std::uint8_t>(VK_BACK));
  }
  state.counters["per_key"] = benchmark::Counter(static_cast<double>(state.iterations()) * 2,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EditTypeAtEnd(benchmark::State& state) { TypeAt(state, true); }
void BM_EditTypeInMiddle(benchmark::State& state) { TypeAt(state, false); }

}  // namespace

BENCHMARK(BM_EditTypeAtEnd)->Arg(10)->Arg(1000)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditTypeInMiddle)->Arg(10)->Arg(1000)->Arg(200000)->Unit(benchmark::kMicrosecond);
