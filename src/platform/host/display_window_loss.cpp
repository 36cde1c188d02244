#include "platform/host/display_window_loss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <functional>
#include <iostream>
#include <mutex>

#include "platform/host/display_window_loop.h"

namespace device {
namespace {

// Xlib's own handler prints and ends the process; since Xlib 1.7 ending is
// left to each display's exit handler, so this one only says what happened.
int sayDisplayLost(Display* display) {
  std::cerr << "device window: lost the X display " << DisplayString(display) << "\n";
  return 0;
}

void parkWindowThread(Display*, void* data) {
  auto& shared = *static_cast<DisplayWindowShared*>(data);
  std::function<void()> handler;
  {
    std::lock_guard lock(shared.mutex);
    shared.lost = true;
    handler = shared.lostHandler;
  }
  shared.changed.notify_all();
  if (handler) handler();
  std::unique_lock lock(shared.mutex);
  shared.changed.wait(lock, [] { return false; });
}

}  // namespace

void surviveDisplayLoss(SDL_Window* window, DisplayWindowShared& shared) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  static std::once_flag quiet;
  std::call_once(quiet, [] { XSetIOErrorHandler(sayDisplayLost); });
  XSetIOErrorExitHandler(info.info.x11.display, parkWindowThread, &shared);
}

}  // namespace device
