#include "platform/wayland/wayland_connection.h"

#include <poll.h>

#include <cerrno>
#include <cstdlib>

namespace device {
namespace {

void answered(void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }
const wl_callback_listener kAnswered = {answered};

}  // namespace

const wl_registry_listener WaylandConnection::kRegistry = {announced, withdrawn};

std::unique_ptr<WaylandConnection> WaylandConnection::open(std::string_view socket, std::string& error) {
  std::string name(socket);
  if (name.empty()) {
    const char* fromEnvironment = std::getenv("WAYLAND_DISPLAY");
    if (fromEnvironment == nullptr || *fromEnvironment == '\0') {
      error = "no Wayland compositor named, and $WAYLAND_DISPLAY is not set";
      return nullptr;
    }
    name = fromEnvironment;
  }
  // Connecting is immediate: there is a socket that accepts, or there is not.
  WlDisplay display(wl_display_connect(name.c_str()));
  if (!display) {
    error = "cannot connect to the Wayland compositor at " + name + " (no such socket, or it refused the connection)";
    return nullptr;
  }
  std::unique_ptr<WaylandConnection> connection(new WaylandConnection(std::move(display), std::move(name)));
  if (!connection->roundTrip()) {
    error = connection->described() + " did not answer within " + std::to_string(kWaylandAnswerBound.count()) + " s";
    return nullptr;
  }
  return connection;
}

WaylandConnection::WaylandConnection(WlDisplay display, std::string name)
    : m_display(std::move(display)), m_name(std::move(name)), m_registry(wl_display_get_registry(m_display.get())) {
  wl_registry_add_listener(m_registry, &kRegistry, this);
}

WaylandConnection::~WaylandConnection() { wl_registry_destroy(m_registry); }

std::string WaylandConnection::described() const { return "the Wayland compositor at " + m_name; }

void WaylandConnection::announced(void* data, wl_registry*, std::uint32_t name, const char* interface,
                                  std::uint32_t version) {
  static_cast<WaylandConnection*>(data)->m_globals.push_back({name, interface, version});
}

void WaylandConnection::withdrawn(void* data, wl_registry*, std::uint32_t name) {
  std::erase_if(static_cast<WaylandConnection*>(data)->m_globals,
                [name](const Global& global) { return global.name == name; });
}

const WaylandConnection::Global* WaylandConnection::find(std::string_view interface) const {
  for (const Global& global : m_globals) {
    if (global.interface == interface) return &global;
  }
  return nullptr;
}

bool WaylandConnection::roundTrip(std::chrono::milliseconds bound) {
  bool done = false;
  wl_callback* callback = wl_display_sync(m_display.get());
  wl_callback_add_listener(callback, &kAnswered, &done);
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (bool alive = true; !done && alive;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    alive = dispatch(left);
  }
  // An answer that comes later goes to a destroyed callback, which libwayland drops.
  wl_callback_destroy(callback);
  return done;
}

bool WaylandConnection::dispatch(std::chrono::milliseconds wait) {
  wl_display* display = m_display.get();
  // Events already read come first; the caller looks at what they did
  // before waiting for more.
  while (wl_display_prepare_read(display) != 0) {
    const int dispatched = wl_display_dispatch_pending(display);
    if (dispatched != 0) return dispatched > 0;
  }
  // A full socket keeps the rest for the next call.
  if (wl_display_flush(display) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(display);
    return false;
  }
  pollfd readable{wl_display_get_fd(display), POLLIN, 0};
  if (::poll(&readable, 1, static_cast<int>(wait.count())) > 0) {
    if (wl_display_read_events(display) < 0) return false;
  } else {
    wl_display_cancel_read(display);
  }
  return wl_display_dispatch_pending(display) >= 0;
}

}  // namespace device
