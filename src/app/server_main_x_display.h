// The program's side of serving an X display in the device's place: the
// display's screen and its keyboard and mouse, worked by the viewer, and the
// device window on that display following the main dialog. A display that
// goes away is said so, on standard error and on the state line, and its
// last picture is served while the device connects to it again (0.25 s, then
// twice as long each time up to 4 s); when it is back, at whatever size, it
// is served again.
#pragma once

#include <chrono>
#include <memory>
#include <thread>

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
  // The watcher's thread: waits for the display to go, then brings it back.
  void Watch();
  // Until it connects (true) or the watcher is told to end (false).
  bool Reconnect();
  // Sleeps for `delay`; false when the watcher is told to end meanwhile.
  bool Pause(std::chrono::milliseconds delay) const;

  std::unique_ptr<device::XDisplayScreen> m_screen;
  std::unique_ptr<device::XDisplayInput> m_input;  // null: the display can only be watched
  int m_wake = -1;                                 // readable once the watcher is to end
  std::thread m_watcher;
};
