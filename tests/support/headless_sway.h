// A headless sway of a test's own: no screen, no input devices, software
// rendering, one output of the size the test chooses filled with a plain
// colour, in a runtime folder of its own. sway refuses to run as root, so a
// test run as root starts it as the user nobody. Stopped, and its folder
// removed, when the object goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>

namespace test_support {

struct SwayOptions {
  int width = 640;
  int height = 480;
  // #RRGGBB, drawn by swaybg; empty: none, and no client but the test's
  // own draws on the output.
  std::string background = "#203040";
};

class HeadlessSway {
 public:
  // True when sway is on the PATH.
  static bool installed();
  // Null, with `error` set, when it did not start or its socket took no
  // connection in time.
  static std::unique_ptr<HeadlessSway> start(const SwayOptions& options, std::string& error);
  ~HeadlessSway();
  HeadlessSway(const HeadlessSway&) = delete;
  HeadlessSway& operator=(const HeadlessSway&) = delete;

  // The compositor's socket: its full path, and its name ("wayland-1") in
  // runtimeDir(), as $WAYLAND_DISPLAY would name it.
  const std::string& socketPath() const { return m_socketPath; }
  std::string socketName() const;
  const std::string& runtimeDir() const { return m_runtimeDir; }
  pid_t pid() const { return m_pid; }

  // Runs one sway command ("output HEADLESS-1 bg #FF0000 solid_color") through
  // swaymsg; false, with `error` set to what it said, when sway refused it.
  bool command(const std::string& swayCommand, std::string& error) const;
  // The end of what sway said, for a failure's message.
  std::string log() const;
  // Stops sway now (as the compositor going away); the folder stays until the
  // object goes. False when it did not end when asked and was killed.
  bool stop();
  // Stops sway if it runs, then starts it again in the same folder with
  // `options` (a compositor started again): it takes the same socket name,
  // which its predecessor left free. False, with `error` set, as start().
  bool restart(const SwayOptions& options, std::string& error);

 private:
  HeadlessSway(std::string runtimeDir) : m_runtimeDir(std::move(runtimeDir)) {}
  // Starts sway in the folder and waits until its socket takes a connection.
  bool launch(const SwayOptions& options, std::string& error);

  std::string m_runtimeDir;
  std::string m_socketPath;
  pid_t m_pid = -1;
};

}  // namespace test_support
