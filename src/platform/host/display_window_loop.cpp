#include "platform/host/display_window_loop.h"

#include <SDL.h>
#include <SDL_hints.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/core/retry_delays.h"
#include "platform/host/display_window_geometry.h"
#include "platform/host/display_window_input.h"
#include "platform/host/display_window_loss.h"
#include "platform/host/display_window_position.h"
#include "platform/host/display_window_scale.h"
#include "platform/host/display_window_x11.h"

namespace device {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kFramePeriod{16};  // about 60 looks at the screen a second
constexpr std::int64_t kLargestWindow = 16384;         // SDL refuses windows larger than this

struct SdlDestroy {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
template <typename T>
using SdlPtr = std::unique_ptr<T, SdlDestroy>;

// SDL's video from SDL_Init to SDL_Quit, which also frees what SDL keeps
// for itself, whether or not the start succeeded.
class SdlVideo {
 public:
  SdlVideo() {
    // The program takes its own stop signals, and a server left running
    // should not keep the host's screensaver away.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Drawn in memory, the window's picture goes to the display as it is,
    // not through OpenGL, which a window SDL did not make does not have.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    m_started = SDL_Init(SDL_INIT_VIDEO) == 0;
  }
  ~SdlVideo() { SDL_Quit(); }
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  bool started() const { return m_started; }

  // When no display answers, SDL falls back to drivers that draw into memory
  // only. Those count only when asked for by name, as tests do.
  bool drawsNowhere() const {
    const char* current = SDL_GetCurrentVideoDriver();
    const std::string_view driver = current ? current : "";
    if (driver != "offscreen" && driver != "dummy") return false;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    std::string_view names = asked ? asked : "";
    while (!names.empty()) {
      const std::size_t comma = std::min(names.find(','), names.size());
      if (names.substr(0, comma) == driver) return false;
      names.remove_prefix(std::min(comma + 1, names.size()));
    }
    return true;
  }

 private:
  bool m_started = false;
};

std::string sdlFailure(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

// The first display's room for windows; nothing known when SDL cannot tell.
DesktopArea usableDesktop() {
  SDL_Rect bounds{};
  if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) return {};
  return {bounds.w, bounds.h};
}

class WindowLoop {
 public:
  WindowLoop(DisplayWindowShared& shared, std::optional<int> scale) : m_shared(shared), m_requestedScale(scale) {}

  // Empty once the window is up, else why it is not.
  std::string open();
  // Until the owner stops the window or its display goes; true for the latter.
  bool run();

 private:
  int windowLength(int screenLength) const {
    return static_cast<int>(std::min(std::int64_t{screenLength} * m_scale, kLargestWindow));
  }
  // Chooses the scale for a screen of the size given and remembers the size.
  void sizeFor(int screenWidth, int screenHeight);
  void dispatch(const SDL_Event& event);
  void enqueuePosted();
  void raise();
  void followHidden();
  void show();
  void refresh();
  void fitTexture();
  void draw();
  void notifyClose();

  DisplayWindowShared& m_shared;
  const std::optional<int> m_requestedScale;
  int m_scale = kMinWindowScale;
  std::atomic<bool> m_displayLost{false};  // set from within SDL's calls, so outlives them
  SdlVideo m_video;
  SdlPtr<SDL_Window> m_window;
  SdlPtr<SDL_Renderer> m_renderer;
  SdlPtr<SDL_Texture> m_texture;
  int m_textureWidth = 0;
  int m_textureHeight = 0;
  int m_sizedForWidth = 0;  // the screen size the window's size was chosen for
  int m_sizedForHeight = 0;
  ArgbFrame m_frame;
  bool m_haveFrame = false;
  bool m_needsDraw = true;
  bool m_hidden = true;  // the window opens hidden, then follows the owner
  bool m_onX11 = false;  // the window is one createXDeviceWindow() made
  DisplayWindowInput m_input;
};

std::string WindowLoop::open() {
  if (!m_video.started()) return sdlFailure("no display to open it on");
  if (m_video.drawsNowhere()) return "no display to open it on: no X11 or Wayland display answered";
  sizeFor(screen().width(), screen().height());
  const int width = windowLength(m_sizedForWidth);
  const int height = windowLength(m_sizedForHeight);
  const std::optional<DesktopPoint> at = deviceWindowPosition(width, height);
  const char* title = "LumivueServer device";
  m_onX11 = sdlOnX11();
  if (m_onX11) {
    m_window.reset(createXDeviceWindow(title, at, width, height));
  } else {
    m_window.reset(SDL_CreateWindow(title, at ? at->x : SDL_WINDOWPOS_UNDEFINED, at ? at->y : SDL_WINDOWPOS_UNDEFINED,
                                    width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN));
  }
  if (!m_window) return sdlFailure("cannot create the window");
  // A window SDL did not make itself gets no OpenGL; drawing it in memory
  // is quick enough for a screen this size.
  if (!m_onX11) m_renderer.reset(SDL_CreateRenderer(m_window.get(), -1, 0));
  if (!m_renderer) m_renderer.reset(SDL_CreateRenderer(m_window.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!m_renderer) return sdlFailure("cannot draw in the window");
  watchDisplayLoss(m_window.get(), m_displayLost);
  // Keys are what the device wants, not composed text from an input method.
  SDL_StopTextInput();
  return {};
}

void WindowLoop::sizeFor(int screenWidth, int screenHeight) {
  m_sizedForWidth = screenWidth;
  m_sizedForHeight = screenHeight;
  m_scale = chooseWindowScale(screenWidth, screenHeight, usableDesktop(), m_requestedScale);
}

bool WindowLoop::run() {
  Clock::time_point nextLook = Clock::now();
  while (!m_shared.stopping.load() && !m_displayLost.load()) {
    const auto untilLook = std::chrono::ceil<std::chrono::milliseconds>(nextLook - Clock::now());
    const auto wait = std::clamp<std::chrono::milliseconds>(untilLook, std::chrono::milliseconds(1), kFramePeriod);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(wait.count())) != 0) {
      do {
        dispatch(event);
      } while (SDL_PollEvent(&event) != 0);
    }
    enqueuePosted();
    followHidden();
    if (m_shared.raiseRequested.exchange(false)) raise();
    if (Clock::now() >= nextLook) {
      refresh();
      nextLook = Clock::now() + kFramePeriod;
    }
    if (m_needsDraw) draw();
  }
  return m_displayLost.load();
}

void WindowLoop::dispatch(const SDL_Event& event) {
  if (event.type == SDL_WINDOWEVENT) {
    switch (event.window.event) {
      case SDL_WINDOWEVENT_CLOSE: notifyClose(); break;
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SIZE_CHANGED: m_needsDraw = true; break;
      default: break;
    }
  }
  // The pointer maps onto the picture the user sees, so onto the last frame.
  const int screenWidth = m_haveFrame ? m_frame.width : screen().width();
  const int screenHeight = m_haveFrame ? m_frame.height : screen().height();
  int windowWidth = 0;
  int windowHeight = 0;
  SDL_GetWindowSize(m_window.get(), &windowWidth, &windowHeight);
  m_input.handle(event, fitScreen(windowWidth, windowHeight, screenWidth, screenHeight), screenWidth, screenHeight);
}

void WindowLoop::enqueuePosted() {
  std::vector<SDL_Event> posted;
  {
    std::lock_guard lock(m_shared.mutex);
    posted.swap(m_shared.posted);
  }
  for (SDL_Event& event : posted) SDL_PushEvent(&event);
}

void WindowLoop::followHidden() {
  const bool hidden = m_shared.hidden.load();
  if (hidden == m_hidden) return;
  m_hidden = hidden;
  if (hidden) {
    SDL_HideWindow(m_window.get());
  } else {
    show();
    m_needsDraw = true;
  }
}

void WindowLoop::show() {
  if (m_onX11) {
    showXDeviceWindow(m_window.get());
  } else {
    SDL_ShowWindow(m_window.get());
  }
}

void WindowLoop::raise() {
  if (m_hidden) return;
  show();
  if ((SDL_GetWindowFlags(m_window.get()) & SDL_WINDOW_MINIMIZED) != 0) SDL_RestoreWindow(m_window.get());
  SDL_RaiseWindow(m_window.get());
}

void WindowLoop::refresh() {
  Screen& device = screen();
  if (m_haveFrame && device.generation() == m_frame.generation) return;
  copyScreenArgb(device, m_frame);
  m_haveFrame = true;
  if (m_frame.width != m_textureWidth || m_frame.height != m_textureHeight) fitTexture();
  if (m_texture) {
    SDL_UpdateTexture(m_texture.get(), nullptr, m_frame.pixels.data(),
                      m_frame.width * static_cast<int>(sizeof(std::uint32_t)));
  }
  m_needsDraw = true;
}

// A texture of the screen's new size; when the screen's mode changed, the
// window takes the new size too.
void WindowLoop::fitTexture() {
  m_textureWidth = m_frame.width;
  m_textureHeight = m_frame.height;
  m_texture.reset(SDL_CreateTexture(m_renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    m_textureWidth, m_textureHeight));
  if (!m_texture) {
    std::cerr << "device window: " << sdlFailure("cannot hold the screen's picture") << "\n";
    return;
  }
  SDL_SetTextureScaleMode(m_texture.get(), SDL_ScaleModeNearest);
  if (m_frame.width != m_sizedForWidth || m_frame.height != m_sizedForHeight) {
    sizeFor(m_frame.width, m_frame.height);
    SDL_SetWindowSize(m_window.get(), windowLength(m_sizedForWidth), windowLength(m_sizedForHeight));
  }
}

void WindowLoop::draw() {
  m_needsDraw = false;
  SDL_SetRenderDrawColor(m_renderer.get(), 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(m_renderer.get());
  if (m_texture) {
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(m_renderer.get(), &outputWidth, &outputHeight);
    const ViewRect view = fitScreen(outputWidth, outputHeight, m_frame.width, m_frame.height);
    const SDL_Rect target{view.x, view.y, view.width, view.height};
    SDL_RenderCopy(m_renderer.get(), m_texture.get(), nullptr, &target);
  }
  SDL_RenderPresent(m_renderer.get());
  if (!m_texture) return;
  std::lock_guard lock(m_shared.mutex);
  if (m_shared.shown.pixels.empty() || m_shared.shown.generation != m_frame.generation) m_shared.shown = m_frame;
}

void WindowLoop::notifyClose() {
  std::function<void()> handler;
  {
    std::lock_guard lock(m_shared.mutex);
    handler = m_shared.closeHandler;
  }
  if (handler) handler();
}

// A window again once its X display answers, trying as the served display
// does; nothing when the owner stops the window first.
std::unique_ptr<WindowLoop> openWhenBack(DisplayWindowShared& shared, std::optional<int> scale) {
  // Only an X display goes away like this; SDL must not settle for another.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  for (RetryDelays delays;;) {
    {
      std::unique_lock lock(shared.mutex);
      if (shared.changed.wait_for(lock, delays.next(), [&shared] { return shared.stopping.load(); })) return nullptr;
    }
    auto loop = std::make_unique<WindowLoop>(shared, scale);
    if (loop->open().empty()) return loop;
  }
}

}  // namespace

void runDisplayWindow(DisplayWindowShared& shared, std::optional<int> scale, std::promise<std::string>& started) {
  auto loop = std::make_unique<WindowLoop>(shared, scale);
  std::string failure = loop->open();
  const bool opened = failure.empty();
  started.set_value(std::move(failure));
  if (!opened) return;
  while (loop->run()) {
    loop.reset();  // lets go of SDL and of the display that went
    const char* display = std::getenv("DISPLAY");
    const std::string name = display != nullptr ? display : "";
    std::cerr << "device window: lost the X display " << name << "; it opens again when the display is back\n";
    loop = openWhenBack(shared, scale);
    if (!loop) return;
    std::cerr << "device window: open again on the X display " << name << "\n";
  }
}

}  // namespace device
