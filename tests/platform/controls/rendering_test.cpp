// What the controls look like on the screen: button text inside the button,
// the pressed and the disabled look, and a picture that stays put while the
// device idles.
#include <string>
#include <vector>

#include "control_test_support.h"
#include "platform/core/device_config.h"

namespace controls_test {
namespace {

class RenderingTest : public ControlTest {
 public:
  static constexpr RECT kButton{20, 40, 120, 64};
  static RECT Inset(const RECT& r, int by) { return {r.left + by, r.top + by, r.right - by, r.bottom - by}; }
};

TEST_F(RenderingTest, ButtonTextIsDrawnInsideTheButton) {
  Create(u"BUTTON", u"&Connect", 0, kButton, 1);
  device::updateScreen();
  EXPECT_GT(DarkPixels(Inset(kButton, 3)), 20);
  // Around the button the parent's white is untouched.
  for (const RECT& band :
       {RECT{10, 30, 130, 40}, RECT{10, 64, 130, 74}, RECT{10, 40, 20, 64}, RECT{120, 40, 130, 64}}) {
    for (const device::Rgb& c : Pixels(band)) EXPECT_EQ(c, (device::Rgb{255, 255, 255}));
  }
  // The face is the button grey where no letter is.
  EXPECT_EQ(device::screen().pixel(kButton.left + 3, kButton.top + 3), (device::Rgb{198, 195, 198}));
}

TEST_F(RenderingTest, PressedButtonLooksDifferentFromReleased) {
  HWND button = Create(u"BUTTON", u"OK", 0, kButton, 1);
  device::setFocus(button);
  device::updateScreen();
  const auto released = Pixels(kButton);
  Press(70, 50);
  device::updateScreen();
  const auto pressed = Pixels(kButton);
  EXPECT_NE(pressed, released);
  MoveTo(200, 200);
  device::updateScreen();
  EXPECT_EQ(Pixels(kButton), released);  // slid off: drawn released again
  MoveTo(70, 50);
  device::updateScreen();
  EXPECT_EQ(Pixels(kButton), pressed);
  Release(70, 50);
  device::updateScreen();
  EXPECT_EQ(Pixels(kButton), released);
}

TEST_F(RenderingTest, DisabledButtonGreysItsText) {
  HWND button = Create(u"BUTTON", u"Delete", 0, kButton, 1);
  device::updateScreen();
  const auto enabled = Pixels(kButton);
  EXPECT_GT(DarkPixels(Inset(kButton, 3)), 0);
  device::enableWindow(button, false);
  device::updateScreen();
  EXPECT_NE(Pixels(kButton), enabled);
  EXPECT_EQ(DarkPixels(Inset(kButton, 3)), 0);
}

// Across a focused, empty edit's middle row: its frame, its margin, the caret
// and the field. Each is one pixel per 96 dpi.
TEST_F(RenderingTest, FrameMarginAndCaretFollowTheDpi) {
  const device::DeviceConfig saved = device::config();
  for (const int dpi : {96, 192, 288}) {
    device::DeviceConfig config = saved;
    config.dpi = dpi;
    device::setConfig(config);
    HWND edit = Create(u"EDIT", u"", WS_BORDER | ES_AUTOHSCROLL, {20, 100, 140, 150}, 7);
    device::setFocus(edit);
    device::updateScreen();
    const std::size_t unit = static_cast<std::size_t>(dpi / 96);
    const std::string expected = std::string(unit, 'g') + std::string(2 * unit, 'w') + std::string(unit, 'k') + "w";
    std::string seen;
    for (const device::Rgb& c : Pixels({20, 125, 20 + static_cast<int>(expected.size()), 126})) {
      seen += IsDark(c) ? 'k' : c == device::Rgb{255, 255, 255} ? 'w' : 'g';
    }
    EXPECT_EQ(seen, expected) << dpi << " dpi";
    device::destroyWindow(edit);
  }
  device::setConfig(saved);
}

TEST_F(RenderingTest, IdleControlsPaintTheSamePictureAgain) {
  Create(u"STATIC", u"State:", 0, {7, 7, 200, 21}, -1);
  HWND list = Create(u"LISTBOX", u"", WS_BORDER | LBS_NOTIFY, {7, 30, 200, 90}, 2);
  SendText(list, LB_ADDSTRING, 0, u"home");
  Send(list, LB_SETCURSEL, 0);
  HWND combo = Create(u"COMBOBOX", u"", CBS_DROPDOWN | CBS_SORT, {7, 100, 200, 200}, 3);
  SendText(combo, WM_SETTEXT, 0, u"10.0.0.2");
  HWND edit = Create(u"EDIT", u"typed", WS_BORDER | ES_AUTOHSCROLL, {7, 140, 200, 164}, 4);
  Create(u"BUTTON", u"Go", 0, {7, 180, 100, 200}, 5);
  device::setFocus(edit);
  device::updateScreen();
  const std::uint64_t generation = device::screen().generation();
  const auto first = Pixels({0, 0, kWidth, kHeight});
  for (HWND w : {list, combo, edit}) {
    device::invalidateWindow(w);
    device::updateScreen();
  }
  Pump();
  EXPECT_EQ(Pixels({0, 0, kWidth, kHeight}), first);
  EXPECT_EQ(device::screen().generation(), generation);
}

}  // namespace
}  // namespace controls_test
