// The emulator's command line: how the emulated device is set up before the
// program on it starts. The program itself reads no arguments.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/device_config.h"
#include "platform/gfx/screen_mode.h"

namespace device {

struct ServedScreen {
  std::string option;  // "--display", "--wayland"
  std::string name;    // ":1", "wayland-1"; empty: $DISPLAY, $WAYLAND_DISPLAY
  friend bool operator==(const ServedScreen&, const ServedScreen&) = default;
};

struct DeviceOptions {
  ScreenMode screen;
  DeviceConfig config;
  std::string wallpaperPath;  // empty: the built-in desktop
  bool testCard = false;      // a test card as the desktop
  bool window = false;        // show the screen in a desktop window
  // A real screen served in place of the device's (--display, --wayland):
  // the option that chose it and what it named, empty for the one the
  // environment names. The device then listens on loopback unless --listen
  // says otherwise. With --display the device's window shows on that display
  // at scale 1, unless --no-window or --scale says otherwise.
  std::optional<ServedScreen> served;
  // Window pixels per device pixel; unset: as large as fits the desktop.
  std::optional<int> windowScale;
  bool help = false;  // --help: list the options and start nothing
};

// Parses the arguments after the program name. On failure returns nothing
// and sets `error` to a one-line reason.
std::optional<DeviceOptions> parseDeviceOptions(const std::vector<std::string>& arguments, std::string& error);

// The options, one or two lines each, as --help lists them.
std::string deviceOptionsUsage();

// $XDG_DATA_HOME/lumivue-device, or ~/.local/share/lumivue-device.
std::string defaultHomeDirectory();

}  // namespace device
