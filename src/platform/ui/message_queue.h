// Thread message queues and the windows they deliver to.
//
// Every thread that owns a window has one queue. Posting appends to the owning
// thread's queue from any thread and never waits; the owner takes messages off
// with getMessage and hands them to the window's procedure with
// dispatchMessage.
#pragma once

#include <chrono>
#include <functional>

#include "platform/ui/window_types.h"

namespace device {

struct Message {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;

  friend bool operator==(const Message&, const Message&) = default;
};

using WindowProcedure = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// A hidden top-level window, owned by the calling thread, that only receives
// messages. destroyWindow ends it.
HWND createMessageWindow(WindowProcedure procedure);

// Runs the window's procedure on the window's thread and returns its result;
// from another thread, waits for it. 0 when the window is gone.
LRESULT sendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Queues the message for the window's thread. False when the window is gone.
bool postMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Queues WM_QUIT for the calling thread.
void postQuitMessage(int exitCode);
// Queues WM_QUIT for the thread that owns `hwnd`; usable from any thread.
bool postQuitMessageTo(HWND hwnd, int exitCode);

// Waits for the calling thread's next message. False when it is WM_QUIT.
bool getMessage(Message& message);

// What getMessageFor took.
enum class WaitResult {
  Message,   // a message other than WM_QUIT
  Quit,      // WM_QUIT, in `message` with its exit code
  TimedOut,  // nothing came in time
};
// Like getMessage, but gives up after `timeout`.
WaitResult getMessageFor(Message& message, std::chrono::milliseconds timeout);
LRESULT dispatchMessage(const Message& message);

}  // namespace device
