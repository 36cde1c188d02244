#include "platform/wayland/wayland_input.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-protocols/virtual-keyboard-unstable-v1-client-protocol.h>
#include <wayland-protocols/wlr-virtual-pointer-unstable-v1-client-protocol.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "platform/ui/keysyms.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_keymap.h"

namespace device {
namespace {

// Version 2 ties the pointer to one output, whose width and height the
// absolute positions then span.
constexpr std::uint32_t kVirtualPointerVersion = 2;

// Absolute positions span 0..65535 across the output in each direction.
int toPixel(std::int32_t absolute, int size) {
  const long long clamped = std::clamp<long long>(absolute, 0, 65535);
  return static_cast<int>(clamped * size / 65536);
}

// Event times in milliseconds, which only need to increase.
std::uint32_t now() {
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

void outputMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t) {
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  auto* size = static_cast<std::pair<int, int>*>(data);
  *size = {width, height};
}
void outputGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                    const char*, const char*, std::int32_t) {}
// Bound at version 1, which sends only these.
const wl_output_listener kOutput = [] {
  wl_output_listener listener{};
  listener.geometry = outputGeometry;
  listener.mode = outputMode;
  return listener;
}();

// A file holding `text`, for the compositor to map.
int memoryFile(const std::string& text) {
  const int fd = memfd_create("lumivue-keymap", MFD_CLOEXEC);
  if (fd < 0) return -1;
  for (std::size_t written = 0; written < text.size();) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n <= 0) {
      ::close(fd);
      return -1;
    }
    written += static_cast<std::size_t>(n);
  }
  return fd;
}

}  // namespace

struct WaylandInput::Connection {
  // Declared first, so that it goes last.
  std::unique_ptr<WaylandConnection> wayland;
  wl_seat* seat = nullptr;
  wl_output* output = nullptr;
  zwlr_virtual_pointer_manager_v1* pointers = nullptr;
  zwp_virtual_keyboard_manager_v1* keyboards = nullptr;
  zwlr_virtual_pointer_v1* pointer = nullptr;
  zwp_virtual_keyboard_v1* keyboard = nullptr;
  std::pair<int, int> size;  // the output's, in pixels
  std::unique_ptr<WaylandKeymap> keymap;
  std::string keymapSent;
  std::optional<WaylandKeymap::Modifiers> modifiersSent;

  ~Connection() {
    if (keyboard != nullptr) zwp_virtual_keyboard_v1_destroy(keyboard);
    if (pointer != nullptr) zwlr_virtual_pointer_v1_destroy(pointer);
    if (keyboards != nullptr) zwp_virtual_keyboard_manager_v1_destroy(keyboards);
    if (pointers != nullptr) zwlr_virtual_pointer_manager_v1_destroy(pointers);
    if (output != nullptr) wl_output_destroy(output);
    if (seat != nullptr) wl_seat_destroy(seat);
  }

  // The keymap as it now is, handed over when it changed.
  bool sendKeymap() {
    if (keymap->text() == keymapSent) return true;
    const int fd = memoryFile(keymap->text());
    if (fd < 0) return false;
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                   static_cast<std::uint32_t>(keymap->text().size()));
    // The request took a duplicate of it.
    ::close(fd);
    keymapSent = keymap->text();
    return true;
  }
  void sendModifiers(const WaylandKeymap::Modifiers& modifiers) {
    if (modifiersSent == modifiers) return;
    zwp_virtual_keyboard_v1_modifiers(keyboard, modifiers.depressed, modifiers.latched, modifiers.locked,
                                      modifiers.group);
    modifiersSent = modifiers;
  }
  void sendKey(std::uint32_t keycode, bool down) {
    // The protocol speaks evdev codes, which XKB keycodes are 8 above.
    zwp_virtual_keyboard_v1_key(keyboard, now(), keycode - 8,
                                down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
  }
  void sendPointerFrame() {
    zwlr_virtual_pointer_v1_frame(pointer);
    wayland->dispatch(std::chrono::milliseconds(0));
  }
};

std::unique_ptr<WaylandInput::Connection> WaylandInput::connect(std::string_view socket, std::string& error) {
  auto c = std::make_unique<Connection>();
  c->wayland = WaylandConnection::open(socket, error);
  if (!c->wayland) return nullptr;
  const WaylandConnection& wayland = *c->wayland;
  const auto* seat = wayland.find(wl_seat_interface.name);
  const auto* pointers = wayland.find(zwlr_virtual_pointer_manager_v1_interface.name);
  const auto* keyboards = wayland.find(zwp_virtual_keyboard_manager_v1_interface.name);
  if (pointers == nullptr || keyboards == nullptr || seat == nullptr) {
    error = wayland.described() + " has no " +
            (pointers == nullptr || keyboards == nullptr ? "virtual pointer/keyboard" : "seat");
    return nullptr;
  }
  const auto* output = wayland.find(wl_output_interface.name);
  if (output == nullptr) {
    error = wayland.described() + " has no output to point at";
    return nullptr;
  }
  c->seat = wayland.bind<wl_seat>(*seat, wl_seat_interface, 1);
  c->output = wayland.bind<wl_output>(*output, wl_output_interface, 1);
  wl_output_add_listener(c->output, &kOutput, &c->size);
  c->pointers = wayland.bind<zwlr_virtual_pointer_manager_v1>(*pointers, zwlr_virtual_pointer_manager_v1_interface,
                                                              kVirtualPointerVersion);
  c->keyboards =
      wayland.bind<zwp_virtual_keyboard_manager_v1>(*keyboards, zwp_virtual_keyboard_manager_v1_interface, 1);
  c->pointer = zwlr_virtual_pointer_manager_v1_get_version(c->pointers) >= 2
                   ? zwlr_virtual_pointer_manager_v1_create_virtual_pointer_with_output(c->pointers, c->seat, c->output)
                   : zwlr_virtual_pointer_manager_v1_create_virtual_pointer(c->pointers, c->seat);
  c->keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(c->keyboards, c->seat);
  c->keymap = WaylandKeymap::create(error);
  if (!c->keymap) return nullptr;
  if (!c->sendKeymap()) {
    error = "cannot hand the keymap to " + wayland.described();
    return nullptr;
  }
  c->sendModifiers(c->keymap->modifiers());
  // The answer brings the output's mode, and says the compositor took the
  // devices (one that refuses them ends the connection).
  if (!c->wayland->roundTrip() || c->size.first <= 0 || c->size.second <= 0) {
    error = wayland.described() +
            (c->wayland->lost() ? " refused a virtual pointer/keyboard" : " did not tell its output's size in time");
    return nullptr;
  }
  return c;
}

std::unique_ptr<WaylandInput> WaylandInput::open(std::string_view socket, std::string& error) {
  std::unique_ptr<Connection> connection = connect(socket, error);
  if (!connection) return nullptr;
  return std::unique_ptr<WaylandInput>(new WaylandInput(std::move(connection)));
}

bool WaylandInput::reconnect(std::string& error) {
  std::unique_ptr<Connection> connection = connect(m_name, error);
  if (!connection) return false;
  std::lock_guard lock(m_mutex);
  m_connection.swap(connection);
  return true;
}

WaylandInput::WaylandInput(std::unique_ptr<Connection> connection)
    : m_name(connection->wayland->name()), m_connection(std::move(connection)) {}

WaylandInput::~WaylandInput() = default;

void WaylandInput::key(std::uint8_t virtualKey, bool down) {
  std::lock_guard lock(m_mutex);
  Connection& c = *m_connection;
  const std::optional<WaylandKeymap::Key> key = c.keymap->find(keysymForVirtualKey(virtualKey));
  if (!key || !c.keymap->press(key->keycode, down)) return;
  c.sendKey(key->keycode, down);
  c.sendModifiers(c.keymap->modifiers());
  c.wayland->dispatch(std::chrono::milliseconds(0));
}

void WaylandInput::pointerTo(std::int32_t x, std::int32_t y) {
  std::lock_guard lock(m_mutex);
  Connection& c = *m_connection;
  const auto [width, height] = c.size;
  // The middle of the pixel, which no rounding on the way moves off it.
  zwlr_virtual_pointer_v1_motion_absolute(c.pointer, now(), 2 * toPixel(x, width) + 1, 2 * toPixel(y, height) + 1,
                                          2 * width, 2 * height);
  c.sendPointerFrame();
}

void WaylandInput::pointerBy(std::int32_t dx, std::int32_t dy) {
  std::lock_guard lock(m_mutex);
  Connection& c = *m_connection;
  zwlr_virtual_pointer_v1_motion(c.pointer, now(), wl_fixed_from_int(dx), wl_fixed_from_int(dy));
  c.sendPointerFrame();
}

void WaylandInput::leftButton(bool down) {
  std::lock_guard lock(m_mutex);
  Connection& c = *m_connection;
  zwlr_virtual_pointer_v1_button(c.pointer, now(), BTN_LEFT,
                                 down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
  c.sendPointerFrame();
}

bool WaylandInput::type(char16_t character) {
  std::lock_guard lock(m_mutex);
  Connection& c = *m_connection;
  const std::uint32_t keysym = keysymForCharacter(character);
  if (keysym == 0) return false;
  std::optional<WaylandKeymap::Key> key = c.keymap->find(keysym);
  if (!key) {
    const std::optional<std::uint32_t> spare = c.keymap->bind(keysym);
    if (!spare || !c.sendKeymap()) return false;
    key = WaylandKeymap::Key{*spare, 0};
  }
  // The modifiers its level needs, whatever the viewer holds, and then back
  // as the viewer holds them.
  c.sendModifiers(c.keymap->levelModifiers(*key));
  c.sendKey(key->keycode, true);
  c.sendKey(key->keycode, false);
  c.sendModifiers(c.keymap->modifiers());
  c.wayland->dispatch(std::chrono::milliseconds(0));
  return true;
}

bool WaylandInput::sync(std::chrono::milliseconds timeout) {
  std::lock_guard lock(m_mutex);
  return m_connection->wayland->roundTrip(timeout);
}

}  // namespace device
