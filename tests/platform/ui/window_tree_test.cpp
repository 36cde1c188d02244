// The window tree: creation, destruction in order, and the window's text.
#include "platform/ui/window_tree.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/message_queue.h"
#include "window_test_support.h"

namespace ui_test {
namespace {

using WindowTreeTest = WindowTest;

TEST_F(WindowTreeTest, DestroyTellsChildrenFirstAndForgetsThem) {
  HWND top = Make({0, 0, 100, 100});
  HWND child = Make({0, 0, 10, 10}, top);
  HWND grandchild = Make({0, 0, 5, 5}, child);
  EXPECT_EQ(device::parentOf(grandchild), child);
  EXPECT_EQ(device::topLevelOf(grandchild), top);
  EXPECT_EQ(device::childrenOf(top), std::vector<HWND>{child});
  m_seen.clear();
  device::destroyWindow(top);
  EXPECT_EQ(m_seen, (std::vector<Seen>{{grandchild, WM_DESTROY}, {child, WM_DESTROY}, {top, WM_DESTROY}}));
  for (HWND w : {top, child, grandchild}) EXPECT_FALSE(device::isWindow(w));
  EXPECT_FALSE(device::postMessage(child, WM_USER, 0, 0));
}

TEST_F(WindowTreeTest, CreateRefusedByTheProcedureGivesNoWindow) {
  device::CreateWindowParams params;
  params.procedure = [](HWND, UINT m, WPARAM, LPARAM) -> LRESULT { return m == WM_CREATE ? -1 : 0; };
  EXPECT_EQ(device::createWindow(params), nullptr);
  params.procedure = nullptr;
  params.className = u"NO SUCH CLASS";
  EXPECT_EQ(device::createWindow(params), nullptr);
}

TEST_F(WindowTreeTest, TextEditedInPlaceAndItsVersionFollowEveryChange) {
  const HWND w = Make({0, 0, 50, 50});
  device::setWindowText(w, u"hello");
  const std::uint64_t v1 = device::windowTextVersion(w);
  device::setWindowText(w, u"hello");  // the same text is no change
  EXPECT_EQ(device::windowTextVersion(w), v1);

  const std::uint64_t v2 = device::replaceWindowText(w, 1, 4, u"EY, J");
  EXPECT_NE(v2, v1);
  EXPECT_EQ(device::windowTextVersion(w), v2);
  EXPECT_EQ(device::windowText(w), u"hEY, Jo");
  EXPECT_EQ(device::windowTextLength(w), 7u);

  // A range outside the text changes nothing.
  EXPECT_EQ(device::replaceWindowText(w, 5, 9, u"x"), 0u);
  EXPECT_EQ(device::replaceWindowText(w, 3, 2, u"x"), 0u);
  EXPECT_EQ(device::windowText(w), u"hEY, Jo");
  EXPECT_EQ(device::windowTextVersion(w), v2);

  device::setWindowText(w, u"other");
  EXPECT_NE(device::windowTextVersion(w), v2);
  device::destroyWindow(w);
  EXPECT_EQ(device::windowTextVersion(w), 0u);
  EXPECT_EQ(device::replaceWindowText(w, 0, 0, u"x"), 0u);
}

}  // namespace
}  // namespace ui_test
