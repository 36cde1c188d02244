// The program's side of serving an X display in the device's place: the
// display's screen and its keyboard and mouse, worked by the viewer, and the
// device window on that display following the main dialog.
#pragma once

#include <memory>

#include "platform/ui/input.h"

namespace device {
class DisplayWindow;
class XDisplayInput;
class XDisplayScreen;
struct DeviceOptions;
}  // namespace device

class CServedXDisplay {
 public:
  // Opens the display the options name and serves its screen in the
  // device's place; null, having said why on standard error, when it cannot.
  static std::unique_ptr<CServedXDisplay> Open(const device::DeviceOptions& options);
  // The device's own screen is served again.
  ~CServedXDisplay();
  CServedXDisplay(const CServedXDisplay&) = delete;
  CServedXDisplay& operator=(const CServedXDisplay&) = delete;

  // The viewer's keys, pointer, characters and window events (as the
  // pointer's) go to the display instead of the device's windows. Once the
  // window system runs, whose consumer these replace: it is returned, for
  // the device window's own mouse and keyboard.
  device::input::InputSink TakeInput();
  // While the main dialog hides (a viewer it connected out to is served),
  // the device window leaves the display too. Until StopFollowing.
  void FollowMainDialog(device::DisplayWindow& window);
  void StopFollowing();

  const device::XDisplayScreen& Screen() const { return *m_screen; }

 private:
  CServedXDisplay();

  std::unique_ptr<device::XDisplayScreen> m_screen;
  std::unique_ptr<device::XDisplayInput> m_input;  // null: the display can only be watched
};
