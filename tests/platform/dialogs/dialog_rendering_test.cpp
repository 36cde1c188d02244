// The dialogs as they appear on the screen: each control drawn where its
// template puts it and nothing drawn anywhere else, under the shell's top
// bar and above its menu bar. Pictures go to the build's artifacts folder.
#include <filesystem>
#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_frame.h"
#include "platform/dialogs/dialog_units.h"
#include "platform/dialogs/message_box.h"
#include "platform/dialogs/soft_input_panel.h"
#include "platform/gfx/screen.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_paint.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_tree.h"
#include "png_writer.h"
#include "res/dialog_templates.h"
#include "res/resource_ids.h"

namespace {

namespace dlg = device::dialogs;
using dialog_test::DialogTest;
using dialog_test::kScreenHeight;
using dialog_test::kScreenWidth;

struct Color {
  int red, green, blue;
};

// The 16-bit screen keeps 5 or 6 bits of each component.
bool near(device::Rgb pixel, Color color) {
  auto close = [](int a, int b) { return a - b <= 8 && b - a <= 8; };
  return close(pixel.red, color.red) && close(pixel.green, color.green) && close(pixel.blue, color.blue);
}

constexpr Color kWhite{0xFF, 0xFF, 0xFF};
constexpr Color kBarBlue{0x00, 0x00, 0x80};
constexpr Color kMenuGrey{0xC0, 0xC0, 0xC0};

bool isBackground(int x, int y) { return near(device::screen().pixel(x, y), kWhite); }

bool inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

int countDrawn(const RECT& r) {
  int drawn = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) drawn += isBackground(x, y) ? 0 : 1;
  }
  return drawn;
}

std::string artifact(const std::string& name) {
  const std::filesystem::path folder(LUMIVUE_ARTIFACTS_DIR);
  std::filesystem::create_directories(folder);
  return (folder / name).string();
}

class DialogRenderingTest : public DialogTest {
 protected:
  // Where the template puts each control on the screen.
  static std::vector<RECT> templatedRects(const device::DialogTemplate& t) {
    const POINT origin = dlg::contentOrigin(dlg::FrameKind::shell);
    std::vector<RECT> rects;
    for (const device::DialogItem& item : t.items) {
      const RECT r =
          dlg::dialogUnitsToPixels({item.x, item.y, item.x + item.cx, item.y + item.cy}, dlg::systemBaseUnits());
      rects.push_back({r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y});
    }
    return rects;
  }

  static void expectShellBars() {
    EXPECT_TRUE(near(device::screen().pixel(1, 1), kBarBlue));
    EXPECT_TRUE(near(device::screen().pixel(1, kScreenHeight - 2), kMenuGrey));
    // The caption's letters and the "ok" button's frame are white on the bar.
    EXPECT_GT(countDrawn({0, 0, 80, dlg::kShellBarHeight}), 0);
    const RECT ok = dlg::okButtonRect(dlg::FrameKind::shell, kScreenWidth);
    EXPECT_TRUE(near(device::screen().pixel(ok.left, ok.top), kWhite));
  }
};

TEST_F(DialogRenderingTest, EachControlIsDrawnWhereItsTemplatePutsItAndNothingElseIs) {
  const struct {
    unsigned id;
    const device::DialogTemplate* dialog;
  } dialogs[] = {{IDD_SERVER_DIALOG, &ServerDialogTemplate()},
                 {IDD_CLIENTS, &ClientsDialogTemplate()},
                 {IDD_CLIENT, &ClientDialogTemplate()}};
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.id);
    // The main dialog's state line is empty until the listener reports; it
    // shows the first report here, as it does once the program runs.
    HWND dialog = dlg::createDialog(
        *d.dialog, nullptr,
        [](HWND hwnd, UINT message, WPARAM, LPARAM) -> INT_PTR {
          if (message == WM_INITDIALOG)
            device::setWindowText(device::dialogItem(hwnd, IDC_SERVER_STATE), u"Waiting for connection...");
          return 0;
        },
        0);
    ASSERT_NE(dialog, nullptr);
    device::updateScreen();
    EXPECT_TRUE(dialog_test::writeScreenPng(artifact("dialog-" + std::to_string(d.id) + ".png")));

    expectShellBars();
    const std::vector<RECT> rects = templatedRects(*d.dialog);
    for (std::size_t i = 0; i < rects.size(); ++i) EXPECT_GT(countDrawn(rects[i]), 0) << "control " << i;
    int strays = 0;
    for (int y = dlg::kShellBarHeight; y < kScreenHeight - dlg::kShellBarHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        bool covered = false;
        for (const RECT& r : rects) covered |= inside(r, x, y);
        if (!covered && !isBackground(x, y)) ++strays;
      }
    }
    EXPECT_EQ(strays, 0);
    device::destroyWindow(dialog);
  }
}

TEST_F(DialogRenderingTest, RaisedPanelIsDrawnOnTheMenuBar) {
  HWND dialog = dlg::createDialog(ClientDialogTemplate(), nullptr, nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dlg::sipPreference(dialog, SIP_UP));
  device::updateScreen();
  EXPECT_TRUE(dialog_test::writeScreenPng(artifact("dialog-105-sip.png")));
  const RECT panel = device::windowRect(dlg::softInputPanel(dialog));
  EXPECT_GT(countDrawn(panel), (panel.right - panel.left) * (panel.bottom - panel.top) / 4);
  // Dark labels on the keys.
  int dark = 0;
  for (int y = panel.top; y < panel.bottom; ++y) {
    for (int x = panel.left; x < panel.right; ++x) dark += near(device::screen().pixel(x, y), {0, 0, 0}) ? 1 : 0;
  }
  EXPECT_GT(dark, 0);
  expectShellBars();
}

TEST_F(DialogRenderingTest, MessageBoxShowsItsCaptionTextAndButton) {
  constexpr UINT kSnapshot = WM_USER + 3;
  HWND box = nullptr;
  RECT text{}, button{}, frame{};
  bool written = false;
  HWND owner = makeMainWindow([&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_ACTIVATE && wParam == 0 && box == nullptr) {
      box = reinterpret_cast<HWND>(lParam);
      device::postMessage(hwnd, kSnapshot, 0, 0);
    }
    if (message == kSnapshot) {
      device::updateScreen();
      written = dialog_test::writeScreenPng(artifact("message-box.png"));
      frame = device::windowRect(box);
      text = device::windowRect(device::childrenOf(box).front());
      button = device::windowRect(device::dialogItem(box, IDOK));
      EXPECT_TRUE(near(device::screen().pixel(frame.left + 2, frame.top + 2), kBarBlue));
      EXPECT_GT(countDrawn(text), 0);
      EXPECT_GT(countDrawn(button), 0);
      press(VK_RETURN);
    }
    return device::defWindowProc(hwnd, message, wParam, lParam);
  });
  dialog_test::Watchdog watchdog(owner);
  EXPECT_EQ(dlg::messageBox(owner, u"setsockopt failed", u"Error", MB_OK), IDOK);
  EXPECT_FALSE(watchdog.fired());
  EXPECT_TRUE(written);
  EXPECT_LT(text.bottom, button.top);
}

}  // namespace
