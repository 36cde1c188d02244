// The device window's mouse and keyboard as the device's own input: the left
// button is the stylus on the glass, the keyboard the device's keys. Events go
// through device::input, as if the device's drivers had injected them, or
// straight to the device's window system when injected input goes elsewhere.
#pragma once

#include <SDL_events.h>

#include <bitset>
#include <cstdint>

#include "platform/host/display_window_geometry.h"
#include "platform/ui/input.h"

namespace device {

class DisplayWindowInput {
 public:
  // `view` is where the screen of screenWidth x screenHeight device pixels is
  // drawn in the window. Events the device has no input for are ignored.
  void handle(const SDL_Event& event, const ViewRect& view, int screenWidth, int screenHeight);

 private:
  void pointer(std::uint32_t flags, int windowX, int windowY, const ViewRect& view, int screenWidth, int screenHeight);
  void key(SDL_Keycode sdlKey, bool down);
  // Once the window loses the keyboard and mouse it hears no releases, so
  // whatever is held is let go rather than left stuck down on the device.
  void releaseAll();
  void send(const input::InjectedEvent& event);

  bool m_stylusDown = false;
  AbsolutePoint m_lastPosition;
  std::bitset<256> m_keysDown;
};

}  // namespace device
