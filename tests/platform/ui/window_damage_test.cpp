// Damage: a change recomposes and writes only the area it touched, and the
// picture after any sequence of changes is the one a full repaint gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/gfx/canvas.h"
#include "platform/gfx/screen.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_paint.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_tree.h"
#include "window_test_support.h"

namespace ui_test {
namespace {

namespace gdi = device::gdi;

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

std::vector<std::uint8_t> ScreenBytes() {
  gdi::SurfaceLock lock(device::screen(), gdi::Access::read);
  const gdi::PixelView& v = lock.view();
  const auto rowBytes = static_cast<std::size_t>(v.width * v.bitCount / 8);
  std::vector<std::uint8_t> bytes(rowBytes * static_cast<std::size_t>(v.height));
  for (int y = 0; y < v.height; ++y)
    std::memcpy(bytes.data() + rowBytes * static_cast<std::size_t>(y), v.row(y), rowBytes);
  return bytes;
}

// Windows that paint their whole client area whatever the clip: a fill, a
// border and an inverted band (which depends on what lies beneath), all in
// colours that change with the window's version.
class DamageTest : public WindowTest {
 protected:
  HWND Painter(RECT rect, HWND parent = nullptr, UINT style = WS_VISIBLE) {
    device::CreateWindowParams params;
    params.rect = rect;
    params.parent = parent;
    params.style = style | (parent != nullptr ? WS_CHILD : 0);
    const int seed = m_nextSeed++;
    params.procedure = [this, seed](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m != WM_PAINT) return device::defWindowProc(h, m, w, l);
      const device::PaintTarget target = device::beginPaint(h);
      if (target.surface == nullptr) return 0;
      gdi::Canvas canvas(*target.surface, target.origin, target.clip);
      const RECT client = device::clientRect(h);
      const int shade = (seed * 37 + m_versions[h] * 53) % 256;
      canvas.fillRect(client, gdi::RGB(static_cast<std::uint8_t>(shade), static_cast<std::uint8_t>(255 - shade),
                                       static_cast<std::uint8_t>(seed * 71 % 256)));
      canvas.frameRect(client, gdi::RGB(0, 0, 0));
      canvas.invertRect({client.left + 3, client.top + 3, client.right - 3, client.top + 3 + m_versions[h] % 7});
      return 0;
    };
    return device::createWindow(params);
  }

  // The window's content changes, and it says so.
  void Change(HWND hwnd) {
    ++m_versions[hwnd];
    device::invalidateWindow(hwnd);
  }

  // Invalidates every pixel: a window over the whole screen comes and goes.
  static void ForceFullRepaint() {
    device::CreateWindowParams cover;
    cover.rect = {0, 0, device::screen().width(), device::screen().height()};
    cover.style = WS_VISIBLE;
    cover.procedure = device::defWindowProc;
    device::destroyWindow(device::createWindow(cover));
  }

  std::map<HWND, int> m_versions;
  int m_nextSeed = 1;
};

struct Scene {
  HWND lower = nullptr;
  HWND upper = nullptr;
  HWND child = nullptr;     // inside upper
  HWND overhang = nullptr;  // a child of upper reaching past its edge
};

constexpr RECT kLower{20, 20, 140, 140};
constexpr RECT kUpper{100, 100, 220, 220};
constexpr RECT kChildOnScreen{110, 110, 160, 160};
constexpr RECT kOverhangOnScreen{180, 180, 220, 220};
constexpr RECT kMovedTo{0, 200, 60, 260};

struct ChangeCase {
  const char* name;
  std::function<void(const Scene&)> change;
  std::vector<RECT> mayTouch;  // screen coordinates
};

TEST_F(DamageTest, AChangeWritesOnlyTheAreaItTouched) {
  const ChangeCase cases[] = {
      {"changed child", [this](const Scene& s) { Change(s.child); }, {kChildOnScreen}},
      {"changed overhanging child", [this](const Scene& s) { Change(s.overhang); }, {kOverhangOnScreen}},
      {"hidden child", [](const Scene& s) { device::showWindow(s.child, device::SW_HIDE); }, {kChildOnScreen}},
      {"destroyed overhanging child", [](const Scene& s) { device::destroyWindow(s.overhang); }, {kOverhangOnScreen}},
      {"moved window", [](const Scene& s) { device::moveWindow(s.lower, kMovedTo); }, {kLower, kMovedTo}},
      {"raised window", [](const Scene& s) { device::setActiveWindow(s.lower); }, {kLower, kUpper}},
      {"restyled hidden", [](const Scene& s) { device::setWindowStyle(s.child, WS_CHILD); }, {kChildOnScreen}},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    scene.lower = Painter(kLower);
    scene.upper = Painter(kUpper);
    scene.child = Painter({10, 10, 60, 60}, scene.upper);
    scene.overhang = Painter({80, 80, 200, 200}, scene.upper);
    device::setActiveWindow(scene.upper);
    device::updateScreen();
    const std::uint64_t before = device::screen().generation();

    c.change(scene);
    device::updateScreen();
    const std::vector<RECT> changed = device::screen().changedSince(before);
    EXPECT_FALSE(changed.empty());
    for (const RECT& r : changed) {
      EXPECT_TRUE(std::ranges::any_of(c.mayTouch, [&](const RECT& area) { return Inside(r, area); }))
          << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
    const std::vector<std::uint8_t> composed = ScreenBytes();
    ForceFullRepaint();
    device::updateScreen();
    EXPECT_EQ(ScreenBytes(), composed);
    device::destroyWindow(scene.lower);
    device::destroyWindow(scene.upper);
  }
}

// Random operations on a handful of windows; after each composition the
// screen must equal what composing everything from scratch gives.
TEST_F(DamageTest, RandomChangesComposeAsAFullRepaint) {
  std::mt19937 random(20240611);
  auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  auto someRect = [&](int span) {
    const int left = pick(span) - 20, top = pick(span + 80) - 20;
    return RECT{left, top, left + 10 + pick(140), top + 10 + pick(160)};
  };
  std::vector<HWND> windows;
  for (int step = 0; step < 300; ++step) {
    std::erase_if(windows, [](HWND w) { return !device::isWindow(w); });
    const int operation = windows.empty() ? 0 : pick(7);
    HWND target = windows.empty() ? nullptr : windows[static_cast<std::size_t>(pick(static_cast<int>(windows.size())))];
    switch (operation) {
      case 0: windows.push_back(Painter(someRect(240), nullptr, pick(4) != 0 ? WS_VISIBLE : 0)); break;
      case 1: windows.push_back(Painter(someRect(120), target, pick(4) != 0 ? WS_VISIBLE : 0)); break;
      case 2:
        if (windows.size() > 10 || pick(3) == 0) device::destroyWindow(target);
        break;
      case 3: device::moveWindow(target, someRect(device::parentOf(target) != nullptr ? 120 : 240)); break;
      case 4: device::showWindow(target, device::isWindowVisible(target) ? device::SW_HIDE : device::SW_SHOW); break;
      case 5: Change(target); break;
      default: device::setActiveWindow(device::topLevelOf(target)); break;
    }
    if (pick(3) == 0) continue;  // sometimes several changes in one composition
    device::updateScreen();
    const std::vector<std::uint8_t> composed = ScreenBytes();
    ForceFullRepaint();
    device::updateScreen();
    ASSERT_EQ(ScreenBytes(), composed) << "step " << step << ", operation " << operation;
  }
}

}  // namespace
}  // namespace ui_test
