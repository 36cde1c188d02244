#include "platform/host/device_options.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "platform/core/dpi.h"
#include "platform/host/display_window_scale.h"
#include "platform/net/host_address.h"

namespace device {
namespace {

bool parseNumber(const std::string& text, unsigned low, unsigned high, unsigned& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

// Port 0 would let the system choose one that nobody could be told of.
bool parsePort(const std::string& text, std::uint16_t& port) {
  unsigned value = 0;
  if (!parseNumber(text, 1, 65535, value)) return false;
  port = static_cast<std::uint16_t>(value);
  return true;
}

// Whole seconds, at most a day.
bool parseSeconds(const std::string& text, std::chrono::seconds& seconds) {
  unsigned value = 0;
  if (!parseNumber(text, 1, 86400, value)) return false;
  seconds = std::chrono::seconds(value);
  return true;
}

bool parseScale(const std::string& text, std::optional<int>& scale) {
  unsigned value = 0;
  if (!parseNumber(text, kMinWindowScale, kMaxWindowScale, value)) return false;
  scale = static_cast<int>(value);
  return true;
}

bool parseDpi(const std::string& text, int& dpi) {
  unsigned value = 0;
  if (!parseNumber(text, kMinDpi, kMaxDpi, value)) return false;
  dpi = static_cast<int>(value);
  return true;
}

// Only the strict dotted form: the listen address is the user's own choice of
// a local address, not a host name.
bool parseListenAddress(const std::string& text, std::uint32_t& address) {
  in_addr parsed{};
  if (::inet_pton(AF_INET, text.c_str(), &parsed) != 1) return false;
  address = parsed.s_addr;
  return true;
}

// The real screens that can be served in the device's place, one row each.
// A name is optional (a name never starts with '-').
struct ServedScreenOption {
  std::string_view option;
  std::string_view nameUsage;             // what follows the option in --help
  std::string_view usage;                 // its lines in --help, from the column of descriptions
  bool (*validName)(const std::string&);  // null: any name
  std::string_view expected;              // what a bad name is told it should be
};

bool isXDisplayName(const std::string& name) { return name.find(':') != std::string::npos; }

constexpr ServedScreenOption kServedScreens[] = {
    {"--display", "[:N]",
     "serve the X display :N (alone: $DISPLAY) in place of the device's screen,\n"
     "                       worked by the viewer's input; listens on 127.0.0.1 unless --listen says otherwise;\n"
     "                       the device's own screen shows in a window on that display (scale 1)\n",
     isXDisplayName, "an X display such as :1"},
    {"--wayland", "[SOCKET]",
     "serve the output of the wlroots compositor (sway, Hyprland, river, labwc) at\n"
     "                       SOCKET (alone: $WAYLAND_DISPLAY) in place of the device's screen, worked by the\n"
     "                       viewer's input; listens on 127.0.0.1 unless --listen says otherwise\n",
     nullptr, ""},
};

const ServedScreenOption* servedScreenOption(const std::string& name) {
  for (const ServedScreenOption& row : kServedScreens) {
    if (row.option == name) return &row;
  }
  return nullptr;
}

}  // namespace

std::string defaultHomeDirectory() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0') {
    return std::string(data) + "/lumivue-device";
  }
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : ".") + "/.local/share/lumivue-device";
}

std::string deviceOptionsUsage() {
  std::string usage =
      "usage: lumivue-server [options]\n"
      "options:\n"
      "  --help               this list\n"
      "  --screen WxHxBPP     screen geometry and depth (default 240x320x16; BPP 8, 16, 24 or 32)\n"
      "  --dpi N              the screen's dots per inch, 48 to 768 (default: the largest, from 96, at which\n"
      "                       the upright 240x320 dialogs fit: 192 for 480x640, 324 for 1920x1080)\n"
      "  --port N             port the device listens on (default 1024)\n"
      "  --listen ADDR        local address the device listens on (default: every address;\n"
      "                       127.0.0.1 with --loopback-only)\n"
      "  --home DIR           the device's state folder (default under the XDG data home)\n"
      "  --wallpaper FILE     a PNG shown as the desktop\n"
      "  --test-card          a test card as the desktop (colour bars, ramps, fine detail)\n"
      "  --window             show the device's screen in a window\n"
      "  --no-window          no device window, not even with --display\n";
  // In the column where the other options' descriptions begin.
  constexpr std::size_t kDescriptionColumn = 23;
  for (const ServedScreenOption& row : kServedScreens) {
    std::string line = "  " + std::string(row.option) + " " + std::string(row.nameUsage);
    line.resize(std::max(kDescriptionColumn, line.size() + 1), ' ');
    usage += line + std::string(row.usage);
  }
  return usage +
         "  --scale N            window pixels per device pixel, 1 to 8 (default: the largest that fits the desktop)\n"
         "  --loopback-only      listen on 127.0.0.1 only, and connect out only to loopback addresses\n"
         "  --send-timeout S     end a connection whose viewer takes no reply bytes for S seconds (default 20)\n"
         "  --request-timeout S  end a connection whose request is not whole S seconds after it began (default 30)\n"
         "  --keepalive S        probe a silent connection after S seconds; a vanished viewer is\n"
         "                       noticed after about 2*S (default 60)\n"
         "  --idle-yield S       end a connection whose viewer has asked for nothing for S seconds while\n"
         "                       another viewer waits (default 60; alone, a viewer may stay idle)\n"
         "  --connect-timeout S  give up connecting out to a listening viewer that has not answered in\n"
         "                       S seconds (default 10)\n";
}

std::optional<DeviceOptions> parseDeviceOptions(const std::vector<std::string>& arguments, std::string& error) {
  DeviceOptions options;
  options.config.homeDirectory = defaultHomeDirectory();
  bool listenChosen = false;
  bool dpiChosen = false;
  bool noWindow = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& name = arguments[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= arguments.size()) {
        error = name + " needs a value";
        return false;
      }
      out = arguments[++i];
      return true;
    };
    std::string text;
    if (name == "--help" || name == "-h") {
      options.help = true;
    } else if (name == "--screen") {
      if (!value(text)) return std::nullopt;
      std::string why;
      auto mode = parseScreenMode(text, &why);
      if (!mode) {
        error = "bad --screen value '" + text + "' (" + why + ")";
        return std::nullopt;
      }
      options.screen = *mode;
    } else if (name == "--dpi") {
      if (!value(text)) return std::nullopt;
      if (!parseDpi(text, options.config.dpi)) {
        error = "bad --dpi value '" + text + "' (dots per inch, " + std::to_string(kMinDpi) + " to " +
                std::to_string(kMaxDpi) + ")";
        return std::nullopt;
      }
      dpiChosen = true;
    } else if (name == "--port") {
      if (!value(text)) return std::nullopt;
      if (!parsePort(text, options.config.listenPort)) {
        error = "bad --port value '" + text + "' (1 to 65535)";
        return std::nullopt;
      }
    } else if (name == "--listen") {
      if (!value(text)) return std::nullopt;
      if (!parseListenAddress(text, options.config.listenAddress)) {
        error = "bad --listen value '" + text + "' (expected a local IPv4 address such as 127.0.0.1)";
        return std::nullopt;
      }
      listenChosen = true;
    } else if (name == "--send-timeout" || name == "--request-timeout" || name == "--keepalive" ||
               name == "--idle-yield" || name == "--connect-timeout") {
      if (!value(text)) return std::nullopt;
      std::chrono::seconds seconds{};
      if (!parseSeconds(text, seconds)) {
        error = "bad " + name + " value '" + text + "' (seconds, 1 to 86400)";
        return std::nullopt;
      }
      if (name == "--send-timeout") options.config.sendTimeout = seconds;
      if (name == "--request-timeout") options.config.requestTimeout = seconds;
      if (name == "--keepalive") options.config.keepAliveIdle = seconds;
      if (name == "--idle-yield") options.config.idleYield = seconds;
      if (name == "--connect-timeout") options.config.connectTimeout = seconds;
    } else if (name == "--home") {
      if (!value(options.config.homeDirectory)) return std::nullopt;
    } else if (name == "--wallpaper") {
      if (!value(options.wallpaperPath)) return std::nullopt;
    } else if (name == "--test-card") {
      options.testCard = true;
    } else if (name == "--scale") {
      if (!value(text)) return std::nullopt;
      if (!parseScale(text, options.windowScale)) {
        error = "bad --scale value '" + text + "' (window pixels per device pixel, " + std::to_string(kMinWindowScale) +
                " to " + std::to_string(kMaxWindowScale) + ")";
        return std::nullopt;
      }
    } else if (name == "--window") {
      options.window = true;
    } else if (name == "--no-window") {
      noWindow = true;
    } else if (const ServedScreenOption* served = servedScreenOption(name)) {
      if (options.served && options.served->option != name) {
        error = options.served->option + " and " + name + " both name the screen served; choose one";
        return std::nullopt;
      }
      std::string screen;
      if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("-")) {
        screen = arguments[++i];
        if (served->validName != nullptr && !served->validName(screen)) {
          error = "bad " + name + " value '" + screen + "' (" + std::string(served->expected) + ")";
          return std::nullopt;
        }
      }
      options.served = ServedScreen{name, screen};
    } else if (name == "--loopback-only") {
      options.config.outboundLoopbackOnly = true;
    } else {
      error = "unknown option '" + name + "'";
      return std::nullopt;
    }
  }
  if (options.testCard && !options.wallpaperPath.empty()) {
    error = "--test-card and --wallpaper both name the desktop; choose one";
    return std::nullopt;
  }
  if (options.window && noWindow) {
    error = "--window and --no-window contradict each other; choose one";
    return std::nullopt;
  }
  // The program's dialogs show on the X display served, where the viewer sees
  // and works them; a device pixel is a display pixel there.
  if (options.served && options.served->option == "--display" && !noWindow) {
    options.window = true;
    if (!options.windowScale) options.windowScale = kMinWindowScale;
  }
  // A desktop is served to whoever reaches the port: only this machine, unless
  // the user names an address.
  if (options.served && !listenChosen) {
    options.config.listenAddress = htonl(INADDR_LOOPBACK);
  }
  if (!dpiChosen) options.config.dpi = defaultDpi(options.screen.width, options.screen.height);
  if (options.config.outboundLoopbackOnly) {
    if (!listenChosen) {
      options.config.listenAddress = htonl(INADDR_LOOPBACK);
    } else if (!net::isLoopbackAddress(options.config.listenAddress)) {
      error = "--loopback-only listens on loopback only; --listen names another address";
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace device
