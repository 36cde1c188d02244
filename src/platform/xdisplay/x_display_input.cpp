#include "platform/xdisplay/x_display_input.h"

#include <X11/keysym.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <mutex>
#include <optional>

#include "platform/ui/keysyms.h"
#include "platform/xdisplay/x_connection.h"
#include "platform/xdisplay/x_keyboard.h"

namespace device {
namespace {

constexpr std::uint8_t kLeftButton = 1;
// An event's type without the bit that marks one sent by another client.
constexpr std::uint8_t kEventType = 0x7F;

// Absolute positions span 0..65535 across the window in each direction.
int toPixel(std::int32_t absolute, int size) {
  const long long clamped = std::clamp<long long>(absolute, 0, 65535);
  return static_cast<int>(clamped * size / 65536);
}

}  // namespace

struct XDisplayInput::Display {
  // Declared first, so that it goes last.
  XDisplay display;
  std::unique_ptr<XKeyboard> keyboard;
  int x = 0;
  int y = 0;
  std::optional<xcb_keycode_t> heldShift;  // a shift key the viewer holds down

  xcb_connection_t* connection() const { return display.connection.get(); }
  xcb_window_t root() const { return display.screen->root; }

  void fake(std::uint8_t type, std::uint8_t detail) {
    xcb_test_fake_input(connection(), type, detail, XCB_CURRENT_TIME, root(), static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y), XCB_NONE);
  }
  void press(xcb_keycode_t keycode, bool down) { fake(down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode); }
  void move() {
    fake(XCB_MOTION_NOTIFY, 0);
    xcb_flush(connection());
  }

  // Mapping changes (ours included) reach every client; the rest is dropped.
  void takeEvents() {
    while (XReply<xcb_generic_event_t> event{xcb_poll_for_event(connection())}) {
      if ((event->response_type & kEventType) == XCB_MAPPING_NOTIFY) {
        keyboard->mappingChanged(reinterpret_cast<xcb_mapping_notify_event_t*>(event.get()));
      }
    }
  }
};

std::unique_ptr<XDisplayInput::Display> XDisplayInput::connect(std::string_view displayName, std::string& error) {
  auto display = std::make_unique<Display>();
  display->display = connectToDisplay(displayName, error);
  if (!display->display.connection) return nullptr;
  xcb_connection_t* connection = display->connection();
  const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection, &xcb_test_id);
  const XReply<xcb_test_get_version_reply_t> version(
      xtest != nullptr && xtest->present != 0
          ? xcb_test_get_version_reply(connection, xcb_test_get_version(connection, 2, 2), nullptr)
          : nullptr);
  if (!version) {
    error = "the X display '" + display->display.name + "' has no XTEST extension, so it cannot be worked";
    return nullptr;
  }
  display->keyboard = std::make_unique<XKeyboard>(connection);
  const XReply<xcb_query_pointer_reply_t> pointer(
      xcb_query_pointer_reply(connection, xcb_query_pointer(connection, display->root()), nullptr));
  if (pointer) {
    display->x = pointer->root_x;
    display->y = pointer->root_y;
  }
  return display;
}

std::unique_ptr<XDisplayInput> XDisplayInput::open(std::string_view displayName, std::string& error) {
  std::unique_ptr<Display> display = connect(displayName, error);
  if (!display) return nullptr;
  return std::unique_ptr<XDisplayInput>(new XDisplayInput(std::move(display)));
}

bool XDisplayInput::reconnect(std::string& error) {
  std::unique_ptr<Display> display = connect(m_name, error);
  if (!display) return false;
  std::lock_guard lock(m_mutex);
  m_display.swap(display);
  return true;
}

XDisplayInput::XDisplayInput(std::unique_ptr<Display> display)
    : m_name(display->display.name), m_display(std::move(display)) {}

XDisplayInput::~XDisplayInput() = default;

void XDisplayInput::key(std::uint8_t virtualKey, bool down) {
  std::lock_guard lock(m_mutex);
  Display& d = *m_display;
  d.takeEvents();
  const std::uint32_t keysym = keysymForVirtualKey(virtualKey);
  const std::optional<XKeyboard::Key> key = d.keyboard->find(keysym);
  if (!key) return;
  if (keysym == XK_Shift_L || keysym == XK_Shift_R) {
    d.heldShift = down ? std::optional<xcb_keycode_t>(key->keycode) : std::nullopt;
  }
  d.press(key->keycode, down);
  xcb_flush(d.connection());
}

void XDisplayInput::pointerTo(std::int32_t x, std::int32_t y) {
  std::lock_guard lock(m_mutex);
  Display& d = *m_display;
  d.x = toPixel(x, d.display.screen->width_in_pixels);
  d.y = toPixel(y, d.display.screen->height_in_pixels);
  d.move();
}

void XDisplayInput::pointerBy(std::int32_t dx, std::int32_t dy) {
  std::lock_guard lock(m_mutex);
  Display& d = *m_display;
  d.x = static_cast<int>(
      std::clamp<long long>(static_cast<long long>(d.x) + dx, 0, d.display.screen->width_in_pixels - 1));
  d.y = static_cast<int>(
      std::clamp<long long>(static_cast<long long>(d.y) + dy, 0, d.display.screen->height_in_pixels - 1));
  d.move();
}

void XDisplayInput::leftButton(bool down) {
  std::lock_guard lock(m_mutex);
  Display& d = *m_display;
  d.fake(down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, kLeftButton);
  xcb_flush(d.connection());
}

bool XDisplayInput::type(char16_t character) {
  std::lock_guard lock(m_mutex);
  Display& d = *m_display;
  d.takeEvents();
  const std::uint32_t keysym = keysymForCharacter(character);
  if (keysym == 0) return false;
  std::optional<XKeyboard::Key> key = d.keyboard->find(keysym);
  if (!key) {
    const std::optional<xcb_keycode_t> spare = d.keyboard->bind(keysym);
    if (!spare) return false;
    key = XKeyboard::Key{*spare, false};
  }
  // Shift as the key's level needs it, whatever the viewer holds, and then
  // back as the viewer holds it.
  const std::optional<XKeyboard::Key> shift =
      d.heldShift ? XKeyboard::Key{*d.heldShift, false} : d.keyboard->find(XK_Shift_L);
  const bool toggleShift = shift && key->shifted != d.heldShift.has_value();
  if (toggleShift) d.press(shift->keycode, key->shifted);
  d.press(key->keycode, true);
  d.press(key->keycode, false);
  if (toggleShift) d.press(shift->keycode, !key->shifted);
  xcb_flush(d.connection());
  return true;
}

bool XDisplayInput::sync(std::chrono::milliseconds timeout) {
  std::lock_guard lock(m_mutex);
  Display& d = *m_display;
  return roundTrip(d.connection(), timeout);
}

}  // namespace device
