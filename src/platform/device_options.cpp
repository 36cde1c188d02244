#include "platform/device_options.h"

#include <charconv>
#include <cstdlib>

namespace device {
namespace {

bool parsePort(const std::string& text, std::uint16_t& port) {
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value > 65535) return false;
  port = static_cast<std::uint16_t>(value);
  return true;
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
  return "options:\n"
         "  --screen WxHxBPP     screen geometry and depth (default 240x320x16; BPP 8, 16, 24 or 32)\n"
         "  --port N             port the device listens on (default 1024)\n"
         "  --home DIR           the device's state folder (default under the XDG data home)\n"
         "  --wallpaper FILE     a PNG shown as the desktop\n"
         "  --window             show the device's screen in a window\n"
         "  --loopback-only      outbound connections only to loopback addresses\n";
}

std::optional<DeviceOptions> parseDeviceOptions(const std::vector<std::string>& arguments, std::string& error) {
  DeviceOptions options;
  options.config.homeDirectory = defaultHomeDirectory();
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
    if (name == "--screen") {
      if (!value(text)) return std::nullopt;
      auto mode = parseScreenMode(text);
      if (!mode) {
        error = "bad --screen value '" + text + "' (expected WxHxBPP, e.g. 240x320x16)";
        return std::nullopt;
      }
      options.screen = *mode;
    } else if (name == "--port") {
      if (!value(text)) return std::nullopt;
      if (!parsePort(text, options.config.listenPort)) {
        error = "bad --port value '" + text + "'";
        return std::nullopt;
      }
    } else if (name == "--home") {
      if (!value(options.config.homeDirectory)) return std::nullopt;
    } else if (name == "--wallpaper") {
      if (!value(options.wallpaperPath)) return std::nullopt;
    } else if (name == "--window") {
      options.window = true;
    } else if (name == "--loopback-only") {
      options.config.outboundLoopbackOnly = true;
    } else {
      error = "unknown option '" + name + "'";
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace device
