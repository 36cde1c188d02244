// The viewer and the device's own window are two readings of the same
// desktop keyboard; a key must mean the same virtual key in both.
#include "viewer/window/sdl_keys.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include "platform/host/display_window_keys.h"

namespace lumivue::viewer {
namespace {

TEST(SdlKeys, TheViewerAndTheDeviceWindowAgreeOnEveryKey) {
  int mapped = 0;
  auto compare = [&](SDL_Keycode key) {
    const auto viewerKey = virtualKeyFor(key);
    EXPECT_EQ(viewerKey, device::virtualKeyForSdlKey(key)) << "SDL key " << key;
    if (viewerKey) ++mapped;
  };
  for (SDL_Keycode key = 0; key < 128; ++key) compare(key);
  for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
    compare(SDL_SCANCODE_TO_KEYCODE(scancode));
  }
  // Letters, digits, F1-F12 and the named keys: an empty table on both sides
  // must not pass.
  EXPECT_GT(mapped, 26 + 10 + 12 + 30);
}

}  // namespace
}  // namespace lumivue::viewer
