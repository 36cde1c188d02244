#include "app/server_main_backend.h"

#include <iostream>

#include "net/worker_state.h"
#include "platform/core/text_conversion.h"
#include "platform/gfx/screen.h"
#include "platform/host/device_options.h"
#include "platform/net/host_address.h"
#include "platform/ui/emulated_backend.h"
#include "platform/ui/message_queue.h"
#include "platform/wayland/wayland_backend.h"
#include "platform/xdisplay/x_display_backend.h"

namespace {

std::string ScreenText(const device::CaptureSource& screen) {
  return std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + "x" +
         std::to_string(screen.bitsPerPixel());
}

// The state line says it, as the workers say theirs.
void ShowState(std::string_view text) {
  char16_t wide[STATUS_TEXT_CHARS] = {};
  device::multiByteToWide(std::string(text).c_str(), wide, STATUS_TEXT_CHARS);
  g_szStatus.Set(wide);
  device::postMessage(g_hWndMain.load(), WM_WORKER_STATE, WORKER_X_DISPLAY, 0);
}

void Report(std::string_view line, std::string_view state) {
  std::cerr << "lumivue-server: " << line << "\n";
  if (!state.empty()) ShowState(state);
}

// Nobody logs in: whoever reaches the port sees, and unless watching only
// works, the desktop served.
void WarnBeyondLoopback(const device::DeviceOptions& options, const std::string& what, bool watchOnly) {
  if (device::net::isLoopbackAddress(options.config.listenAddress)) return;
  std::cerr << "lumivue-server: warning: serving the desktop of " << what
            << " on a non-loopback address without a login: anyone who reaches the port can see"
            << (watchOnly ? "" : " and work") << " that desktop\n";
}

// The compositor's output, at its socket.
CServedBackend OpenWayland(const device::DeviceOptions& options) {
  std::string why;
  auto compositor = device::WaylandBackend::open(options.served->name, Report, why);
  if (!compositor) {
    std::cerr << "lumivue-server: " << why << "\n";
    return {};
  }
  const device::WaylandScreen& screen = compositor->screen();
  WarnBeyondLoopback(options, "the Wayland compositor at " + screen.socketName(), compositor->watchOnly());
  std::string description = "Wayland compositor at " + screen.socketName() + " " + ScreenText(screen);
  return {std::move(compositor), std::move(description), true};
}

CServedBackend OpenXDisplay(const device::DeviceOptions& options) {
  std::string why;
  auto display = device::XDisplayBackend::open(options.served->name, Report, why);
  if (!display) {
    std::cerr << "lumivue-server: " << why << "\n";
    return {};
  }
  const device::XDisplayScreen& screen = display->screen();
  WarnBeyondLoopback(options, "X display " + screen.displayName(), display->watchOnly());
  std::string description = "X display " + screen.displayName() + " " + ScreenText(screen) +
                            (screen.sharesMemory() ? " (shared memory)" : " (image replies)");
  return {std::move(display), std::move(description), true};
}

// The real screens that can be served, by the option that names one.
struct ServedScreenOpener {
  std::string_view option;
  CServedBackend (*open)(const device::DeviceOptions& options);
};
constexpr ServedScreenOpener kOpeners[] = {
    {"--display", OpenXDisplay},
    {"--wayland", OpenWayland},
};

}  // namespace

CServedBackend OpenServedBackend(const device::DeviceOptions& options) {
  if (!options.served) {
    return {std::make_unique<device::EmulatedBackend>(), "screen " + ScreenText(device::screen()), false};
  }
  for (const ServedScreenOpener& opener : kOpeners) {
    if (opener.option == options.served->option) return opener.open(options);
  }
  std::cerr << "lumivue-server: " << options.served->option << " names no screen this program can serve\n";
  return {};
}
