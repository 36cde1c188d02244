#include "platform/xdisplay/x_connection.h"

#include <poll.h>
#include <xcb/xcbext.h>

#include <cstdlib>

namespace device {
namespace {

std::string shownName(std::string_view name) {
  if (!name.empty()) return std::string(name);
  const char* fromEnvironment = std::getenv("DISPLAY");
  return fromEnvironment != nullptr ? fromEnvironment : "";
}

}  // namespace

XDisplay connectToDisplay(std::string_view name, std::string& error) {
  const std::string display = shownName(name);
  if (display.empty()) {
    error = "no X display named, and $DISPLAY is not set";
    return {};
  }
  int screenNumber = 0;
  XConnection connection(xcb_connect(display.c_str(), &screenNumber));
  if (xcb_connection_has_error(connection.get()) != 0) {
    error = "cannot open the X display '" + display + "' (no such display, or it refused the connection)";
    return {};
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
  for (int skipped = 0; skipped < screenNumber && screens.rem > 0; ++skipped) xcb_screen_next(&screens);
  if (screens.rem <= 0) {
    error = "the X display '" + display + "' has no screen " + std::to_string(screenNumber);
    return {};
  }
  return {std::move(connection), screens.data, display};
}

bool roundTrip(xcb_connection_t* connection, std::chrono::milliseconds timeout) {
  const unsigned int request = xcb_get_input_focus(connection).sequence;
  xcb_flush(connection);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (xcb_poll_for_reply(connection, request, &reply, &error) != 0) {
      std::free(error);
      const bool answered = reply != nullptr;
      std::free(reply);
      return answered;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (xcb_connection_has_error(connection) != 0 || left.count() <= 0) {
      xcb_discard_reply(connection, request);
      return false;
    }
    pollfd readable{xcb_get_file_descriptor(connection), POLLIN, 0};
    ::poll(&readable, 1, static_cast<int>(left.count()));
  }
}

}  // namespace device
