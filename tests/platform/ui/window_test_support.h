// A screen with the window system on it for each test, and windows that
// record every message they receive, in order, and paint themselves in a
// colour of their own.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "platform/gfx/screen.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_paint.h"
#include "platform/ui/window_tree.h"

namespace ui_test {

struct Seen {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;

  friend bool operator==(const Seen&, const Seen&) = default;
  friend void PrintTo(const Seen& s, std::ostream* out) {
    *out << "{" << s.hwnd << ", 0x" << std::hex << s.message << std::dec << ", " << s.wParam << ", " << s.lParam << "}";
  }
};

// As a message carries a window handle.
inline WPARAM W(HWND hwnd) { return reinterpret_cast<WPARAM>(hwnd); }
inline LPARAM L(HWND hwnd) { return reinterpret_cast<LPARAM>(hwnd); }

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device::initScreen({240, 320, 16});
    device::screen().fillRect(0, 0, 240, 320, 0, 0, 128);
    m_desktop = device::screen().pixel(0, 0);
    device::startWindowSystem();
  }
  void TearDown() override {
    for (HWND w : device::topLevelWindows()) device::destroyWindow(w);
    device::stopWindowSystem();
  }

  // A window that records what it receives and fills its client area with
  // `colour` when painted.
  HWND Make(RECT rect, HWND parent = nullptr, UINT style = WS_VISIBLE, device::Rgb color = {200, 0, 0}) {
    device::CreateWindowParams params;
    params.rect = rect;
    params.parent = parent;
    params.style = style | (parent != nullptr ? WS_CHILD : 0);
    params.procedure = [this, color](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      m_seen.push_back({h, m, w, l});
      if (m == WM_PAINT) {
        const device::PaintTarget target = device::beginPaint(h);
        auto* surface = dynamic_cast<device::Screen*>(target.surface);
        if (surface != nullptr) {
          const RECT& c = target.clip;
          surface->fillRect(c.left, c.top, c.right - c.left, c.bottom - c.top, color.red, color.green, color.blue);
        }
        return 0;
      }
      return device::defWindowProc(h, m, w, l);
    };
    return device::createWindow(params);
  }

  std::vector<Seen> m_seen;
  device::Rgb m_desktop;
};

}  // namespace ui_test
