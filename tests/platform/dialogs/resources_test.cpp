// The program's icon and its dialog table as the device's loader sees them.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/dialog_resources.h"
#include "platform/ui/window_messages.h"
#include "res/app_icon.h"
#include "res/dialog_templates.h"
#include "res/resource_ids.h"

namespace {

TEST(ResourcesTest, DialogTemplatesAreFoundByTheirIds) {
  device::installDialogResources(ProgramDialogs());
  EXPECT_EQ(device::findDialogResource(IDD_SERVER_DIALOG), &ServerDialogTemplate());
  EXPECT_EQ(device::findDialogResource(IDD_CLIENTS), &ClientsDialogTemplate());
  EXPECT_EQ(device::findDialogResource(IDD_CLIENT), &ClientDialogTemplate());
  EXPECT_EQ(device::findDialogResource(103), nullptr);
  device::installDialogResources({});
  EXPECT_EQ(device::findDialogResource(IDD_SERVER_DIALOG), nullptr);
}

TEST(ResourcesTest, TemplatesAreFullScreenShellDialogsWithUniqueControlIds) {
  for (const auto& resource : ProgramDialogs()) {
    const device::DialogTemplate& t = *resource.dialog;
    SCOPED_TRACE(resource.id);
    EXPECT_EQ(t.style, 0x90C80040u);
    EXPECT_EQ(t.exStyle, WS_EX_CAPTIONOKBTN | WS_EX_APPWINDOW);
    EXPECT_EQ(t.caption, u"LumivueServer");
    EXPECT_EQ(t.fontName, u"System");
    EXPECT_EQ(t.pointSize, 8);
    for (std::size_t i = 0; i < t.items.size(); ++i) {
      EXPECT_EQ(t.items[i].style & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
      // Within the frame, leaving the 7-unit margin.
      EXPECT_GE(t.items[i].x, 7);
      EXPECT_LE(t.items[i].x + t.items[i].cx, t.cx - 7);
      EXPECT_LE(t.items[i].y + t.items[i].cy, t.cy - 7);
      if (t.items[i].id == IDC_STATIC) continue;
      for (std::size_t j = i + 1; j < t.items.size(); ++j) EXPECT_NE(t.items[i].id, t.items[j].id);
    }
  }
}

TEST(ResourcesTest, IconIsAMonitorOnAClearBackground) {
  const IconImage icon = ProgramIcon(IDI_APP_ICON);
  ASSERT_EQ(icon.width, 32);
  ASSERT_EQ(icon.height, 32);
  ASSERT_EQ(icon.argb.size(), 32u * 32u);
  auto at = [&](int x, int y) { return icon.argb[static_cast<std::size_t>(y * 32 + x)]; };
  EXPECT_EQ(at(0, 0) >> 24, 0u);       // a clear corner
  EXPECT_EQ(at(16, 12) >> 24, 0xFFu);  // the middle is drawn
  const auto opaque =
      std::count_if(icon.argb.begin(), icon.argb.end(), [](std::uint32_t p) { return (p >> 24) == 0xFF; });
  const auto clear = std::count_if(icon.argb.begin(), icon.argb.end(), [](std::uint32_t p) { return (p >> 24) == 0; });
  EXPECT_EQ(opaque + clear, 32 * 32);  // no half-transparent pixels
  EXPECT_GT(opaque, 32 * 32 / 3);
  EXPECT_GT(clear, 32 * 32 / 8);
  // The same picture every time.
  EXPECT_TRUE(std::equal(icon.argb.begin(), icon.argb.end(), ProgramIcon(IDI_APP_ICON).argb.begin()));
  EXPECT_EQ(ProgramIcon(IDI_APP_ICON + 1).width, 0);
  EXPECT_TRUE(ProgramIcon(IDI_APP_ICON + 1).argb.empty());
}

}  // namespace
