// The emulator's command line: how the emulated device is set up before the
// program on it starts. The program itself reads no arguments.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/device_config.h"
#include "platform/gfx/screen_mode.h"

namespace device {

struct DeviceOptions {
  ScreenMode screen;
  DeviceConfig config;
  std::string wallpaperPath;  // empty: the built-in desktop
  bool testCard = false;      // a test card as the desktop
  bool window = false;        // show the screen in a desktop window
  // --display: the X display served in place of the device's screen; empty
  // for $DISPLAY. The device then listens on loopback unless --listen says
  // otherwise, and its window shows on that display at scale 1 unless
  // --no-window or --scale says otherwise.
  std::optional<std::string> xDisplay;
  // --wayland: the wlroots compositor served in place of the device's screen,
  // by its socket (a name in $XDG_RUNTIME_DIR or a path; empty for
  // $WAYLAND_DISPLAY). The device then listens on loopback unless --listen
  // says otherwise.
  std::optional<std::string> waylandSocket;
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
