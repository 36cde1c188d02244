// A wlroots compositor's output served in the device's place: its pixels, and
// its keyboard and pointer worked by the viewer through virtual devices (the
// viewer's window events are the pointer's; characters are typed). A
// compositor that goes away is reported, and its last picture is served
// while the backend connects to the same socket again (with the device's
// retry delays); when one is back there, at whatever size, it is served and
// worked again.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/backend.h"
#include "platform/ui/reconnecting_watcher.h"
#include "platform/wayland/wayland_input.h"
#include "platform/wayland/wayland_screen.h"

namespace device {

class WaylandBackend final : public Backend, private ServedInput {
 public:
  // Connects to the compositor at `socket` (empty: $WAYLAND_DISPLAY). Null,
  // with `error` set to a one-line reason, when its output cannot be served;
  // one whose keyboard and pointer cannot be worked is served to watch only,
  // which `watchOnly` tells and `reporter` is told. The reporter is called
  // from the backend's own thread, until the backend goes.
  static std::unique_ptr<WaylandBackend> open(std::string_view socket, Reporter reporter, std::string& error);

  CaptureSource& capture() override { return *m_screen; }
  ServedInput& input() override { return *this; }

  const WaylandScreen& screen() const { return *m_screen; }
  bool watchOnly() const { return m_input == nullptr; }

 private:
  WaylandBackend(std::unique_ptr<WaylandScreen> screen, std::unique_ptr<WaylandInput> input, Reporter reporter);

  Abilities abilities() const override { return {.ownWindows = false, .typesCharacters = true}; }
  void inject(const input::InjectedEvent& event) override;
  bool type(char16_t character) override;
  bool waitUntilHandled(std::chrono::milliseconds timeout) override;

  std::unique_ptr<WaylandScreen> m_screen;
  std::unique_ptr<WaylandInput> m_input;  // null: the output can only be watched
  // Declared last, so that it ends before what it reconnects goes.
  ReconnectingWatcher m_watcher;
};

}  // namespace device
