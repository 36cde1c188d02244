#include "platform/xdisplay/x_connection.h"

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

}  // namespace device
