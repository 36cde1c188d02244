// SDL's video for the life of one viewer window: started, checked to reach a
// real display, and shut down again with everything SDL kept.
#pragma once

#include <cstdint>

namespace lumivue::viewer {

class SdlVideo {
 public:
  // Throws WindowError when no display answers. SDL then falls back to
  // drivers that draw into memory only; those are accepted only when named in
  // SDL_VIDEODRIVER, as tests do.
  SdlVideo();
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  // An event type of the viewer's own, pushed from other threads to wake the
  // window's thread.
  std::uint32_t wakeEventType() const { return wakeEventType_; }

 private:
  std::uint32_t wakeEventType_ = 0;
};

}  // namespace lumivue::viewer
