// A real X display served in the device's place: its screen, and its
// keyboard and mouse worked by the viewer (the viewer's window events are the
// pointer's; characters are typed). A display that goes away is reported,
// and its last picture is served while the backend connects to it again
// (with the device's retry delays); when it is back, at whatever size, it is
// served again.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/backend.h"
#include "platform/ui/reconnecting_watcher.h"
#include "platform/xdisplay/x_display_input.h"
#include "platform/xdisplay/x_display_screen.h"

namespace device {

class XDisplayBackend final : public Backend, private ServedInput {
 public:
  // Connects to `displayName` (empty: $DISPLAY). Null, with `error` set to a
  // one-line reason, when its screen cannot be served; a display whose input
  // cannot be worked is served to watch only, which `watchOnly` tells and
  // `reporter` is told. The reporter is called from the backend's own
  // thread, until the backend goes.
  static std::unique_ptr<XDisplayBackend> open(std::string_view displayName, Reporter reporter, std::string& error);

  CaptureSource& capture() override { return *m_screen; }
  ServedInput& input() override { return *this; }

  const XDisplayScreen& screen() const { return *m_screen; }
  bool watchOnly() const { return m_input == nullptr; }

 private:
  XDisplayBackend(std::unique_ptr<XDisplayScreen> screen, std::unique_ptr<XDisplayInput> input, Reporter reporter);

  Abilities abilities() const override { return {.ownWindows = false, .typesCharacters = true}; }
  void inject(const input::InjectedEvent& event) override;
  bool type(char16_t character) override;
  bool waitUntilHandled(std::chrono::milliseconds timeout) override;

  std::unique_ptr<XDisplayScreen> m_screen;
  std::unique_ptr<XDisplayInput> m_input;  // null: the display can only be watched
  // Declared last, so that it ends before what it reconnects goes.
  ReconnectingWatcher m_watcher;
};

}  // namespace device
