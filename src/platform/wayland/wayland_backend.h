// A wlroots compositor's output served in the device's place: its pixels, and
// its keyboard and pointer worked by the viewer through virtual devices (the
// viewer's window events are the pointer's; characters are typed). A
// compositor that goes away is reported, and its last picture stays served.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "platform/ui/backend.h"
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
  ~WaylandBackend() override;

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
  Reporter m_report;
  int m_wake = -1;  // readable once the watcher is to end
  std::thread m_watcher;
};

}  // namespace device
