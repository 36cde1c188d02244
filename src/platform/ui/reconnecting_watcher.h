// The watch a backend keeps on the real display it serves (an X display, a
// Wayland compositor). A display that goes away is reported, and its last
// picture stays served while the watcher connects to it again, with the
// device's retry delays, until it answers; then its input is connected
// again too, and its return reported at the size it now has. The watcher
// runs on a thread of its own from its construction; when the object goes,
// the thread is woken and ended, even between two attempts.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/gfx/capture_source.h"
#include "platform/ui/backend.h"

namespace device {

class ReconnectingWatcher {
 public:
  // What differs from one kind of display to another.
  struct Display {
    std::string described;  // in the lines: "the X display :1"
    std::string named;      // on the state line: "X display :1"
    // Until the display is gone (true) or `wakeFd` is readable (false).
    std::function<bool(int wakeFd)> waitUntilLost;
    // One attempt each to connect the screen, then the input, again; false,
    // with `why` set to a one-line reason, when it failed. An input that
    // cannot be connected again leaves the display served to watch only.
    std::function<bool(std::string& why)> reconnectScreen;
    std::function<bool(std::string& why)> reconnectInput;
  };

  // Watches `display`, whose screen is `screen`; `reporter` is told from the
  // watcher's thread.
  ReconnectingWatcher(const CaptureSource& screen, Display display, Backend::Reporter reporter);
  ~ReconnectingWatcher();
  ReconnectingWatcher(const ReconnectingWatcher&) = delete;
  ReconnectingWatcher& operator=(const ReconnectingWatcher&) = delete;

  // What a display whose input cannot be worked is reported with.
  static std::string watchOnlyLine(std::string_view why);

 private:
  void watch();
  // Until the screen connects (true) or the watcher is to end (false).
  bool reconnect();
  // Sleeps for `delay`; false when the watcher is to end meanwhile.
  bool pause(std::chrono::milliseconds delay) const;

  const CaptureSource& m_screen;
  const Display m_display;
  const Backend::Reporter m_report;
  int m_wake = -1;  // readable once the watcher is to end
  std::thread m_thread;
};

}  // namespace device
