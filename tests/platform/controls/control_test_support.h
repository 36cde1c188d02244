// A dialog-like parent window on the emulated screen for control tests: it
// paints white, records the notifications its controls send, and lets a
// test tap, drag and type as a person would.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

namespace controls_test {

using namespace device::controls;
namespace in = device::input;

struct Note {
  int id = 0;
  int code = 0;
  friend bool operator==(const Note&, const Note&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Note& note) {
  return out << "{" << note.id << ", " << note.code << "}";
}

// Helpers are public so that table-driven tests can call them from lambdas.
class ControlTest : public ::testing::Test {
 public:
  static constexpr int kWidth = 240;
  static constexpr int kHeight = 320;

  void SetUp() override {
    device::initScreen({kWidth, kHeight, 16});
    device::startWindowSystem();
    registerControlClasses();
    device::CreateWindowParams params;
    params.rect = {0, 0, kWidth, kHeight};
    params.style = WS_VISIBLE;
    params.procedure = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == WM_COMMAND) {
        const Note note{static_cast<int>(w & 0xFFFF), static_cast<int>((w >> 16) & 0xFFFF)};
        m_notes.push_back(note);
        if (m_onNote) m_onNote(note, reinterpret_cast<HWND>(l));
        return 0;
      }
      if (m == WM_LBUTTONDOWN) m_parentTaps.push_back({GET_X_LPARAM(l), GET_Y_LPARAM(l)});
      if (m == WM_PAINT) {
        const device::PaintTarget target = device::beginPaint(h);
        if (target.surface != nullptr) {
          device::gdi::Canvas canvas(*target.surface, target.origin, target.clip);
          canvas.fillRect(device::clientRect(h), device::gdi::RGB(255, 255, 255));
        }
        return 0;
      }
      return device::defWindowProc(h, m, w, l);
    };
    m_dialog = device::createWindow(params);
    device::setActiveWindow(m_dialog);
  }

  void TearDown() override {
    for (HWND w : device::topLevelWindows()) device::destroyWindow(w);
    device::stopWindowSystem();
  }

  HWND Create(const char16_t* className, std::u16string text, UINT style, RECT rect, int id) {
    device::CreateWindowParams params;
    params.className = className;
    params.text = std::move(text);
    params.style = WS_CHILD | WS_VISIBLE | style;
    params.rect = rect;
    params.parent = m_dialog;
    params.id = id;
    return device::createWindow(params);
  }

  // Hands every queued message to its window; injected input is routed on the way.
  void Pump() {
    device::Message message;
    for (int i = 0;
         i < 10000 && device::getMessageFor(message, std::chrono::milliseconds(20)) == device::WaitResult::Message;
         ++i) {
      device::dispatchMessage(message);
    }
  }

  static std::int32_t Abs(int pixel, int size) { return (pixel * 65536 + size - 1) / size; }
  void Stylus(std::uint32_t flags, int x, int y) {
    in::mouseEvent(in::MOUSEEVENTF_ABSOLUTE | in::MOUSEEVENTF_MOVE | flags, Abs(x, kWidth), Abs(y, kHeight), 0, 0);
  }
  void Press(int x, int y) {
    Stylus(in::MOUSEEVENTF_LEFTDOWN, x, y);
    Pump();
  }
  void MoveTo(int x, int y) {
    Stylus(0, x, y);
    Pump();
  }
  void Release(int x, int y) {
    Stylus(in::MOUSEEVENTF_LEFTUP, x, y);
    Pump();
  }
  void Tap(int x, int y) {
    Stylus(in::MOUSEEVENTF_LEFTDOWN, x, y);
    Stylus(in::MOUSEEVENTF_LEFTUP, x, y);
    Pump();
  }

  void KeyDown(std::uint8_t key) { in::keyEvent(key, 0, 0, 0); }
  void KeyUp(std::uint8_t key) { in::keyEvent(key, 0, in::KEYEVENTF_KEYUP, 0); }
  void Key(std::uint8_t key) {
    KeyDown(key);
    KeyUp(key);
    Pump();
  }
  // Lower-case letters, digits, space and '.'.
  void Type(std::string_view text) {
    for (char c : text) {
      std::uint8_t key = static_cast<std::uint8_t>(c);
      if (c >= 'a' && c <= 'z') key = static_cast<std::uint8_t>(c - 'a' + 'A');
      if (c == '.') key = 0xBE;
      KeyDown(key);
      KeyUp(key);
    }
    Pump();
  }
  void CtrlV() {
    KeyDown(static_cast<std::uint8_t>(VK_CONTROL_KEY));
    KeyDown('V');
    KeyUp('V');
    KeyUp(static_cast<std::uint8_t>(VK_CONTROL_KEY));
    Pump();
  }

  static LRESULT Send(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return device::sendMessage(hwnd, message, wParam, lParam);
  }
  static LRESULT SendText(HWND hwnd, UINT message, WPARAM wParam, const char16_t* text) {
    return device::sendMessage(hwnd, message, wParam, reinterpret_cast<LPARAM>(text));
  }

  std::vector<int> Codes() const {
    std::vector<int> codes;
    for (const Note& n : m_notes) codes.push_back(n.code);
    return codes;
  }

  // The colours of a screen rectangle, row by row.
  static std::vector<device::Rgb> Pixels(const RECT& r) {
    std::vector<device::Rgb> out;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) out.push_back(device::screen().pixel(x, y));
    }
    return out;
  }
  static bool IsDark(device::Rgb c) { return c.red + c.green + c.blue < 200; }
  static int DarkPixels(const RECT& r) {
    int n = 0;
    for (const device::Rgb& c : Pixels(r)) n += IsDark(c) ? 1 : 0;
    return n;
  }

  HWND m_dialog = nullptr;
  std::vector<Note> m_notes;
  std::vector<POINT> m_parentTaps;
  std::function<void(const Note&, HWND control)> m_onNote;
};

}  // namespace controls_test
