#include "platform/wayland/wayland_recorder.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-protocols/xdg-shell-client-protocol.h>
#include <xkbcommon/xkbcommon.h>

#include <cmath>
#include <cstring>

#include "platform/wayland/wayland_connection.h"
#include "support/wait_for.h"

namespace wayland_test {
namespace {

// The size asked for when the compositor leaves it to the window.
constexpr int kDefaultWidth = 320, kDefaultHeight = 240;

}  // namespace

struct WaylandRecorder::Client {
  std::unique_ptr<device::WaylandConnection> wayland;
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  xdg_wm_base* shell = nullptr;
  wl_seat* seat = nullptr;
  wl_surface* surface = nullptr;
  xdg_surface* shellSurface = nullptr;
  xdg_toplevel* toplevel = nullptr;
  wl_buffer* buffer = nullptr;
  wl_pointer* pointer = nullptr;
  wl_keyboard* keyboard = nullptr;
  xkb_context* xkb = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
  xkb_keymap* keymap = nullptr;
  xkb_state* state = nullptr;

  int askedWidth = 0, askedHeight = 0;  // by the latest configure
  int width = 0, height = 0;            // of the buffer shown
  bool focused = false, pointed = false;
  double x = 0, y = 0;
  std::vector<Button> buttons;
  std::vector<std::uint32_t> keysyms;
  std::string text;

  ~Client() {
    if (keyboard != nullptr) wl_keyboard_destroy(keyboard);
    if (pointer != nullptr) wl_pointer_destroy(pointer);
    if (buffer != nullptr) wl_buffer_destroy(buffer);
    if (toplevel != nullptr) xdg_toplevel_destroy(toplevel);
    if (shellSurface != nullptr) xdg_surface_destroy(shellSurface);
    if (surface != nullptr) wl_surface_destroy(surface);
    if (seat != nullptr) wl_seat_destroy(seat);
    if (shell != nullptr) xdg_wm_base_destroy(shell);
    if (shm != nullptr) wl_shm_destroy(shm);
    if (compositor != nullptr) wl_compositor_destroy(compositor);
    xkb_state_unref(state);
    xkb_keymap_unref(keymap);
    xkb_context_unref(xkb);
  }

  // A white buffer of the size asked for, shown at once.
  void show() {
    const int w = askedWidth > 0 ? askedWidth : kDefaultWidth;
    const int h = askedHeight > 0 ? askedHeight : kDefaultHeight;
    const int stride = w * 4;
    const int fd = memfd_create("wayland-recorder", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(stride) * h) != 0) {
      if (fd >= 0) close(fd);
      return;
    }
    void* pixels = mmap(nullptr, static_cast<std::size_t>(stride) * h, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels != MAP_FAILED) {
      std::memset(pixels, 0xFF, static_cast<std::size_t>(stride) * h);
      munmap(pixels, static_cast<std::size_t>(stride) * h);
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, stride * h);
    wl_buffer* next = wl_shm_pool_create_buffer(pool, 0, w, h, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_surface_attach(surface, next, 0, 0);
    wl_surface_damage(surface, 0, 0, w, h);
    wl_surface_commit(surface);
    if (buffer != nullptr) wl_buffer_destroy(buffer);
    buffer = next;
    width = w;
    height = h;
  }

  void keymapGiven(int fd, std::uint32_t size) {
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (mapped == MAP_FAILED) return;
    const auto* keymapText = static_cast<const char*>(mapped);
    xkb_keymap* next = xkb_keymap_new_from_buffer(xkb, keymapText, strnlen(keymapText, size), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                  XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(mapped, size);
    if (next == nullptr) return;
    xkb_state_unref(state);
    xkb_keymap_unref(keymap);
    keymap = next;
    state = xkb_state_new(keymap);
  }

  void keyPressed(std::uint32_t key) {
    if (state == nullptr) return;
    // Wayland sends evdev codes, which XKB keycodes are 8 above.
    const xkb_keycode_t keycode = key + 8;
    keysyms.push_back(xkb_state_key_get_one_sym(state, keycode));
    char utf8[16] = {};
    xkb_state_key_get_utf8(state, keycode, utf8, sizeof utf8);
    text += utf8;
  }

  void buttonChanged(std::uint32_t button, bool press) {
    buttons.push_back({press, button, static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))});
  }

  void capabilities(std::uint32_t caps) {
    if ((caps & WL_SEAT_CAPABILITY_POINTER) != 0 && pointer == nullptr) {
      pointer = wl_seat_get_pointer(seat);
      wl_pointer_add_listener(pointer, &kPointer, this);
    }
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) != 0 && keyboard == nullptr) {
      keyboard = wl_seat_get_keyboard(seat);
      wl_keyboard_add_listener(keyboard, &kKeyboard, this);
    }
  }

  static Client& of(void* data) { return *static_cast<Client*>(data); }

  static const xdg_wm_base_listener kShell;
  static const xdg_surface_listener kShellSurface;
  static const xdg_toplevel_listener kToplevel;
  static const wl_seat_listener kSeat;
  static const wl_pointer_listener kPointer;
  static const wl_keyboard_listener kKeyboard;
};

const xdg_wm_base_listener WaylandRecorder::Client::kShell = [] {
  xdg_wm_base_listener listener{};
  listener.ping = [](void*, xdg_wm_base* shell, std::uint32_t serial) { xdg_wm_base_pong(shell, serial); };
  return listener;
}();
const xdg_surface_listener WaylandRecorder::Client::kShellSurface = [] {
  xdg_surface_listener listener{};
  listener.configure = [](void* data, xdg_surface* surface, std::uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    Client& c = of(data);
    if (c.buffer == nullptr || c.askedWidth != c.width || c.askedHeight != c.height) c.show();
  };
  return listener;
}();
const xdg_toplevel_listener WaylandRecorder::Client::kToplevel = [] {
  xdg_toplevel_listener listener{};
  listener.configure = [](void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*) {
    of(data).askedWidth = width;
    of(data).askedHeight = height;
  };
  listener.close = [](void*, xdg_toplevel*) {};
  return listener;
}();
const wl_seat_listener WaylandRecorder::Client::kSeat = [] {
  wl_seat_listener listener{};
  listener.capabilities = [](void* data, wl_seat*, std::uint32_t caps) { of(data).capabilities(caps); };
  return listener;
}();
const wl_pointer_listener WaylandRecorder::Client::kPointer = [] {
  wl_pointer_listener listener{};
  listener.enter = [](void* data, wl_pointer*, std::uint32_t, wl_surface*, wl_fixed_t x, wl_fixed_t y) {
    of(data).pointed = true;
    of(data).x = wl_fixed_to_double(x);
    of(data).y = wl_fixed_to_double(y);
  };
  listener.leave = [](void* data, wl_pointer*, std::uint32_t, wl_surface*) { of(data).pointed = false; };
  listener.motion = [](void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
    of(data).x = wl_fixed_to_double(x);
    of(data).y = wl_fixed_to_double(y);
  };
  listener.button = [](void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t button,
                       std::uint32_t state) {
    of(data).buttonChanged(button, state == WL_POINTER_BUTTON_STATE_PRESSED);
  };
  listener.axis = [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {};
  return listener;
}();
const wl_keyboard_listener WaylandRecorder::Client::kKeyboard = [] {
  wl_keyboard_listener listener{};
  listener.keymap = [](void* data, wl_keyboard*, std::uint32_t, int fd, std::uint32_t size) {
    of(data).keymapGiven(fd, size);
  };
  listener.enter = [](void* data, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) { of(data).focused = true; };
  listener.leave = [](void* data, wl_keyboard*, std::uint32_t, wl_surface*) { of(data).focused = false; };
  listener.key = [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key, std::uint32_t state) {
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) of(data).keyPressed(key);
  };
  listener.modifiers = [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
                          std::uint32_t locked, std::uint32_t group) {
    if (of(data).state != nullptr) xkb_state_update_mask(of(data).state, depressed, latched, locked, 0, 0, group);
  };
  return listener;
}();

WaylandRecorder::WaylandRecorder(const std::string& socket) : m_client(std::make_unique<Client>()) {
  std::string error;
  Client& c = *m_client;
  c.wayland = device::WaylandConnection::open(socket, error);
  if (!c.wayland) return;
  const device::WaylandConnection& wayland = *c.wayland;
  const auto* compositor = wayland.find(wl_compositor_interface.name);
  const auto* shm = wayland.find(wl_shm_interface.name);
  const auto* shell = wayland.find(xdg_wm_base_interface.name);
  const auto* seat = wayland.find(wl_seat_interface.name);
  if (compositor == nullptr || shm == nullptr || shell == nullptr || seat == nullptr) return;
  c.compositor = wayland.bind<wl_compositor>(*compositor, wl_compositor_interface, 1);
  c.shm = wayland.bind<wl_shm>(*shm, wl_shm_interface, 1);
  c.shell = wayland.bind<xdg_wm_base>(*shell, xdg_wm_base_interface, 1);
  xdg_wm_base_add_listener(c.shell, &Client::kShell, &c);
  c.seat = wayland.bind<wl_seat>(*seat, wl_seat_interface, 1);
  wl_seat_add_listener(c.seat, &Client::kSeat, &c);
  c.surface = wl_compositor_create_surface(c.compositor);
  c.shellSurface = xdg_wm_base_get_xdg_surface(c.shell, c.surface);
  xdg_surface_add_listener(c.shellSurface, &Client::kShellSurface, &c);
  c.toplevel = xdg_surface_get_toplevel(c.shellSurface);
  xdg_toplevel_add_listener(c.toplevel, &Client::kToplevel, &c);
  xdg_toplevel_set_title(c.toplevel, "wayland-recorder");
  xdg_toplevel_set_fullscreen(c.toplevel, nullptr);
  wl_surface_commit(c.surface);
  test_support::WaitFor([&] {
    collect();
    return ready() || c.wayland->lost();
  });
}

WaylandRecorder::~WaylandRecorder() = default;

bool WaylandRecorder::ready() const { return m_client->buffer != nullptr; }

void WaylandRecorder::collect() {
  if (m_client->wayland) m_client->wayland->dispatch(std::chrono::milliseconds(0));
}

bool WaylandRecorder::collectAll() { return m_client->wayland && m_client->wayland->roundTrip(); }

bool WaylandRecorder::focused() const { return m_client->focused; }
bool WaylandRecorder::pointed() const { return m_client->pointed; }
int WaylandRecorder::width() const { return m_client->width; }
int WaylandRecorder::height() const { return m_client->height; }
const std::vector<WaylandRecorder::Button>& WaylandRecorder::buttons() const { return m_client->buttons; }
const std::vector<std::uint32_t>& WaylandRecorder::pressedKeysyms() const { return m_client->keysyms; }
const std::string& WaylandRecorder::text() const { return m_client->text; }

}  // namespace wayland_test
