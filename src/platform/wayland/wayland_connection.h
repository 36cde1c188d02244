// A connection to a Wayland compositor and the globals it announces; the
// layer's screen and its input each open one of their own, so that neither
// dispatches the other's events. The display is disconnected when the object
// goes; what was bound from it must be destroyed first.
#pragma once

#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace device {

struct WlDisconnect {
  void operator()(wl_display* display) const { wl_display_disconnect(display); }
};
using WlDisplay = std::unique_ptr<wl_display, WlDisconnect>;

// Generous: a compositor on a loaded machine answers slowly, and one that
// does not answer at all is given up after this.
inline constexpr std::chrono::seconds kWaylandAnswerBound{10};

class WaylandConnection {
 public:
  struct Global {
    std::uint32_t name = 0;
    std::string interface;
    std::uint32_t version = 0;
  };

  // Connects to `socket` (empty: $WAYLAND_DISPLAY; a name is looked for in
  // $XDG_RUNTIME_DIR, an absolute path taken as it is) and learns its
  // globals. Null, with `error` set to a one-line reason, when nothing
  // listens there or the compositor does not answer within the bound.
  static std::unique_ptr<WaylandConnection> open(std::string_view socket, std::string& error);
  ~WaylandConnection();
  WaylandConnection(const WaylandConnection&) = delete;
  WaylandConnection& operator=(const WaylandConnection&) = delete;

  wl_display* display() const { return m_display.get(); }
  // The socket as given, or as $WAYLAND_DISPLAY named it.
  const std::string& name() const { return m_name; }
  // "the Wayland compositor at wayland-1", to begin a reason with.
  std::string described() const;

  // The first global announced with this interface; null when there is none.
  const Global* find(std::string_view interface) const;
  // Binds `global` at `version`, or at the lower one it is offered at.
  template <typename T>
  T* bind(const Global& global, const wl_interface& interface, std::uint32_t version) const {
    return static_cast<T*>(wl_registry_bind(m_registry, global.name, &interface, std::min(version, global.version)));
  }

  // Sends what was asked and dispatches events until the compositor has
  // answered all of it; false when it is gone or `bound` passed first.
  bool roundTrip(std::chrono::milliseconds bound = kWaylandAnswerBound);
  // Sends what was asked and dispatches events, waiting up to `wait` for
  // some when none has arrived; false when the compositor is gone.
  bool dispatch(std::chrono::milliseconds wait);
  // True once the connection failed (the compositor went away or refused a
  // request); nothing comes from it any more.
  bool lost() const { return wl_display_get_error(m_display.get()) != 0; }

 private:
  WaylandConnection(WlDisplay display, std::string name);
  static void announced(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                        std::uint32_t version);
  static void withdrawn(void* data, wl_registry* registry, std::uint32_t name);
  static const wl_registry_listener kRegistry;

  WlDisplay m_display;
  std::string m_name;
  wl_registry* m_registry = nullptr;
  std::vector<Global> m_globals;
};

}  // namespace device
