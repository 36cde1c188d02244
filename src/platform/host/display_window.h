// The device's screen in a window on the host desktop, with the host's mouse
// as the stylus and its keyboard as the device's keys.
//
// The window lives on a thread of its own that makes every SDL call, so SDL
// sees one thread only and the device's threads never wait on the desktop.
// It redraws when the screen's generation moves on, looking about 60 times a
// second. When the X display it is on goes away, the window opens again once
// the display is back; the device goes on meanwhile.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "platform/host/display_window_frame.h"

union SDL_Event;

namespace device {

struct DisplayWindowShared;

class DisplayWindow {
 public:
  // Opens the window titled "LumivueServer device", showing the whole screen
  // with each device pixel `scale` window pixels wide (1 to 8); without one,
  // as large as fits the desktop (display_window_scale.h). Returns nothing,
  // having said why on standard error, when there is no display to open it
  // on or another device window is open. The window's mouse and keyboard go
  // into the device's own input stream (device::input), also when a real
  // display is served in the device's place.
  static std::unique_ptr<DisplayWindow> open(std::optional<int> scale = std::nullopt);

  // Closes the window and waits for its thread.
  ~DisplayWindow();
  DisplayWindow(const DisplayWindow&) = delete;
  DisplayWindow& operator=(const DisplayWindow&) = delete;

  // Brings the window to the front, restored if it was minimised; a hidden
  // window stays hidden.
  void raise();

  // Takes the window off the desktop, or puts it back; any thread may ask.
  void setHidden(bool hidden);

  // `handler` runs on the window's thread each time the user asks to close
  // the window; the window stays open until destroyed, which the handler
  // must leave to another thread.
  void onClose(std::function<void()> handler);

  // For tests: the picture last drawn, at the device's resolution.
  ArgbFrame snapshot() const;
  // For tests: `event` is queued on the window's thread as if the desktop had
  // sent it.
  void postEvent(const SDL_Event& event);

 private:
  DisplayWindow();

  std::unique_ptr<DisplayWindowShared> m_shared;
  std::thread m_thread;
};

}  // namespace device
