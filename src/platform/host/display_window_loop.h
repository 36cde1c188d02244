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
#include "platform/ui/input.h"

namespace device {

// What the window's thread and the window's owner both touch.
struct DisplayWindowShared {
  std::atomic<bool> stopping{false};
  std::atomic<bool> raiseRequested{false};
  std::atomic<bool> hidden{false};  // asked for; the window's thread follows
  std::mutex mutex;                 // guards the members below
  std::condition_variable changed;  // the thread ended, or its display was lost
  bool ended = false;
  bool lost = false;  // the thread stays where the loss found it
  std::function<void()> closeHandler;
  std::function<void()> lostHandler;
  input::InputSink deviceInput;   // set before the thread starts
  std::vector<SDL_Event> posted;  // waiting to enter SDL's queue
  ArgbFrame shown;
};

// Opens the window, `scale` times the screen's size or as large as fits the
// desktop, and reports through `started`: empty once it is up, else why it
// could not open. Then handles events and draws until `shared.stopping`, and
// closes SDL again before returning.
void runDisplayWindow(DisplayWindowShared& shared, std::optional<int> scale, std::promise<std::string>& started);

}  // namespace device
