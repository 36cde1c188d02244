// Characters the display's keyboard lacks are typed on spare keycodes bound
// for the moment; a device that stops, however it is asked to, leaves the
// keyboard mapping of a display that does not reset as it found it.
#include <gtest/gtest.h>
#include <signal.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/server_process.h"
#include "support/wait_for.h"
#include "support/xvfb_server.h"
#include "wire_viewer.h"

namespace {

using namespace std::chrono_literals;
using test_support::XvfbServer;

constexpr int kCycles = 10;

// The display's whole keyboard mapping, as the display sends it; empty when
// it cannot be read.
std::vector<std::uint8_t> KeyboardMapping(const std::string& display) {
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  std::vector<std::uint8_t> bytes;
  if (xcb_connection_has_error(connection) == 0) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr);
    if (reply != nullptr) {
      const auto* keysyms = reinterpret_cast<const std::uint8_t*>(xcb_get_keyboard_mapping_keysyms(reply));
      const auto length = static_cast<std::size_t>(xcb_get_keyboard_mapping_keysyms_length(reply)) * 4;
      bytes.assign(keysyms, keysyms + length);
      std::free(reply);
    }
  }
  xcb_disconnect(connection);
  return bytes;
}

TEST(XDisplayKeyboardTest, StoppingRightAfterTypingLeavesTheMappingAsItWas) {
  if (!XvfbServer::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
  std::string error;
  // The test's Xvfb does not reset when its last client leaves.
  const std::unique_ptr<XvfbServer> display = XvfbServer::start({}, error);
  ASSERT_TRUE(display) << error;
  const std::vector<std::uint8_t> original = KeyboardMapping(display->display());
  ASSERT_FALSE(original.empty());

  for (int cycle = 0; cycle < kCycles; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    test_support::ServerProcess server({"--display", display->display(), "--no-window"});
    ASSERT_TRUE(server.listening()) << server.output();
    {
      app_test::WireViewer viewer = app_test::WireViewer::Connect(server.port());
      // None of these is on a US keyboard: each takes a spare keycode.
      for (const char16_t character : u"\u00EB\u03A9\u0416") {
        if (character != 0) viewer.TypeCharacter(character);
      }
      ASSERT_TRUE(test_support::WaitFor([&] { return KeyboardMapping(display->display()) != original; }, 30s))
          << "the characters were never bound";
    }
    // Both stop signals end the device the same way; ask with each in turn.
    if (cycle % 2 == 1) {
      ASSERT_EQ(::kill(server.pid(), SIGINT), 0);
    }
    EXPECT_EQ(server.stop(30s), 0) << server.output();
    ASSERT_EQ(KeyboardMapping(display->display()), original) << server.output();
  }
}

}  // namespace
