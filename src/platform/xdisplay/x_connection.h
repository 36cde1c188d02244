// A connection to an X display, and ownership of what XCB hands out: the
// connection is given back with xcb_disconnect (also one that failed), replies,
// events and errors with free.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace device {

struct XFree {
  void operator()(void* block) const { std::free(block); }
};
template <typename T>
using XReply = std::unique_ptr<T, XFree>;
using XError = XReply<xcb_generic_error_t>;

struct XDisconnect {
  void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using XConnection = std::unique_ptr<xcb_connection_t, XDisconnect>;

struct XDisplay {
  XConnection connection;
  xcb_screen_t* screen = nullptr;  // the display's default screen, owned by the connection
  std::string name;                // as given, or as $DISPLAY named it
};

// Connects to `name` (empty: $DISPLAY). On failure returns a display without
// a connection and sets `error` to a one-line reason.
XDisplay connectToDisplay(std::string_view name, std::string& error);

// Returns once the display has taken every request sent before; false when
// `timeout` passed first or the connection is gone.
bool roundTrip(xcb_connection_t* connection, std::chrono::milliseconds timeout);

// The error a checked request ended with; null when it succeeded.
inline XError requestError(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
  return XError(xcb_request_check(connection, cookie));
}

}  // namespace device
