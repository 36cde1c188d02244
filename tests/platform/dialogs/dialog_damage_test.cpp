// A tap on a push button in a dialog: the pressed look comes and goes, and
// nothing but the button's area is written to the screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dialog_test_support.h"
#include "platform/dialogs/dialog.h"
#include "platform/gfx/screen.h"
#include "platform/ui/input.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_tree.h"

namespace dialog_test {
namespace {

namespace dlg = device::dialogs;
namespace in = device::input;

using DialogDamageTest = DialogTest;

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

std::int32_t Absolute(int pixel, int size) { return (pixel * 65536 + size - 1) / size; }

TEST_F(DialogDamageTest, PressAndReleaseOfAPushButtonWriteOnlyTheButton) {
  HWND dialog = dlg::createDialog(
      smallDialog({item(7, u"BUTTON", 10, 20, WS_TABSTOP, u"Go"), item(8, u"STATIC", 10, 4, 0, u"Label")}), nullptr,
      nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  HWND button = device::dialogItem(dialog, 7);
  ASSERT_EQ(device::focusWindow(), button);
  pump(dialog);
  const RECT area = device::windowRect(button);
  const POINT at = centreOf(area);
  const std::int32_t x = Absolute(at.x, kScreenWidth), y = Absolute(at.y, kScreenHeight);

  const std::uint32_t steps[] = {in::MOUSEEVENTF_ABSOLUTE | in::MOUSEEVENTF_MOVE | in::MOUSEEVENTF_LEFTDOWN,
                                 in::MOUSEEVENTF_ABSOLUTE | in::MOUSEEVENTF_LEFTUP};
  for (std::uint32_t flags : steps) {
    SCOPED_TRACE(flags);
    const std::uint64_t before = device::screen().generation();
    in::mouseEvent(flags, x, y, 0, 0);
    pump(dialog);
    const std::vector<RECT> changed = device::screen().changedSince(before);
    EXPECT_FALSE(changed.empty()) << "the button's look changes";
    for (const RECT& r : changed) {
      EXPECT_TRUE(Inside(r, area)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
  }
}

}  // namespace
}  // namespace dialog_test
