// The device window's thread: the SDL window, its events and its drawing.
#pragma once

#include <SDL_events.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/display_window_frame.h"

namespace device {

// What the window's thread and the window's owner both touch.
struct DisplayWindowShared {
  std::atomic<bool> stopping{false};
  std::atomic<bool> raiseRequested{false};
  std::atomic<bool> hidden{false};  // asked for; the window's thread follows
  std::mutex mutex;                 // guards the members below
  std::condition_variable changed;  // `stopping` was set
  std::function<void()> closeHandler;
  std::vector<SDL_Event> posted;  // waiting to enter SDL's queue
  ArgbFrame shown;
};

// Opens the window, `scale` times the screen's size or as large as fits the
// desktop, and reports through `started`: empty once it is up, else why it
// could not open. Then handles events and draws until `shared.stopping`, and
// closes SDL again before returning. When the window's X display goes, it
// closes SDL and opens the window again once the display is back.
void runDisplayWindow(DisplayWindowShared& shared, std::optional<int> scale, std::promise<std::string>& started);

}  // namespace device
