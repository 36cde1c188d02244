#include "platform/host/display_window_loss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

namespace device {
namespace {

// Xlib's own handler prints and ends the process; since Xlib 1.7 ending is
// left to each display's exit handler. Whoever watches a display says what
// its loss means.
int sayNothing(Display*) { return 0; }

void goOn(Display*, void*) {}

void noteLoss(Display*, void* lost) { static_cast<std::atomic<bool>*>(lost)->store(true); }

}  // namespace

void watchDisplayLoss(SDL_Window* window, std::atomic<bool>& lost) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  XSetIOErrorExitHandler(info.info.x11.display, noteLoss, &lost);
}

}  // namespace device

// Every Xlib connection of the process, SDL's included, comes through here
// (the program's definition comes before the library's), and gets an exit
// handler so that its loss never ends the process.
extern "C" Display* XOpenDisplay(const char* name) {
  using Open = Display* (*)(const char*);
  static const Open open = [] {
    XSetIOErrorHandler(device::sayNothing);
    return reinterpret_cast<Open>(dlsym(RTLD_NEXT, "XOpenDisplay"));
  }();
  Display* display = open(name);
  if (display != nullptr) XSetIOErrorExitHandler(display, device::goOn, nullptr);
  return display;
}
