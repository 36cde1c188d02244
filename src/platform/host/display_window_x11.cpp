#include "platform/host/display_window_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

namespace device {
namespace {

// What SDL asks of the windows it makes itself.
constexpr long kEvents = FocusChangeMask | EnterWindowMask | LeaveWindowMask | ExposureMask | ButtonPressMask |
                         ButtonReleaseMask | PointerMotionMask | KeyPressMask | KeyReleaseMask | PropertyChangeMask |
                         StructureNotifyMask | KeymapStateMask;

// SDL names its X connection only for a window of its own. One never shown
// leaves nothing to wait for when it goes.
Display* sdlDisplay() {
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
  if (probe == nullptr) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  const bool known = SDL_GetWindowWMInfo(probe, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
  SDL_DestroyWindow(probe);
  return known ? info.info.x11.display : nullptr;
}

// The name, class, size hints and protocols a window manager reads.
void describe(Display* display, Window window, const char* title, std::optional<DesktopPoint> at) {
  XSizeHints* size = XAllocSizeHints();
  if (size != nullptr) {
    size->flags = at ? USPosition : 0;
    if (at) {
      size->x = at->x;
      size->y = at->y;
    }
  }
  char instance[] = "lumivue-server";
  char className[] = "LumivueServer";
  XClassHint classHint{instance, className};
  Xutf8SetWMProperties(display, window, title, title, nullptr, 0, size, nullptr, &classHint);
  XFree(size);

  Atom protocols[] = {XInternAtom(display, "WM_DELETE_WINDOW", False), XInternAtom(display, "_NET_WM_PING", False)};
  XSetWMProtocols(display, window, protocols, 2);
  // A user time of 0 asks the window manager not to focus the window when it maps it.
  const long neverUsed = 0;
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_USER_TIME", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&neverUsed), 1);
  const long pid = ::getpid();
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
}

}  // namespace

bool sdlOnX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::string_view(driver) == "x11";
}

SDL_Window* createXDeviceWindow(const char* title, std::optional<DesktopPoint> at, int width, int height) {
  Display* display = sdlDisplay();
  if (display == nullptr) {
    SDL_SetError("SDL's X display is not known");
    return nullptr;
  }
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes;
  std::memset(&attributes, 0, sizeof attributes);
  attributes.background_pixel = BlackPixel(display, screen);
  attributes.event_mask = kEvents;
  const Window window = XCreateWindow(display, RootWindow(display, screen), at ? at->x : 0, at ? at->y : 0,
                                      static_cast<unsigned>(width), static_cast<unsigned>(height), 0, CopyFromParent,
                                      InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
  describe(display, window, title, at);
  SDL_Window* sdl = SDL_CreateWindowFrom(reinterpret_cast<const void*>(window));
  if (sdl == nullptr) {
    XDestroyWindow(display, window);
    return nullptr;
  }
  SDL_SetWindowResizable(sdl, SDL_TRUE);
  return sdl;
}

void showXDeviceWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  XMapWindow(info.info.x11.display, info.info.x11.window);
  XFlush(info.info.x11.display);
}

}  // namespace device
