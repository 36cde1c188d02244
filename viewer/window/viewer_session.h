// A live view of one device: the window on this thread, the frame feed on its
// own. This thread reads the user's input and queues it for the feed, and
// draws each new picture the feed hands over; it never waits for the network.
#pragma once

#include <SDL_video.h>

#include <chrono>
#include <memory>
#include <string>

#include "viewer/protocol/connection.h"
#include "viewer/protocol/screen_info.h"
#include "viewer/session/frame_feed.h"
#include "viewer/window/input_translator.h"
#include "viewer/window/sdl_video.h"
#include "viewer/window/viewer_window.h"

namespace lumivue::viewer {

struct SessionSettings {
  FeedSettings feed;
  int scale = 1;
  std::string deviceName;  // shown in the status line
  bool viewOnly = false;   // watch only: none of the user's input goes to the device
};

class ViewerSession {
 public:
  // Opens the window for `screen` and starts the feed on `connection`. SDL's
  // video is started first, so that a missing display shows before any
  // connection is made; it must outlive the session. Throws WindowError.
  ViewerSession(const SdlVideo& video, client::Connection connection, const client::ScreenInfo& screen,
                const SessionSettings& settings);
  ~ViewerSession();
  ViewerSession(const ViewerSession&) = delete;
  ViewerSession& operator=(const ViewerSession&) = delete;

  // Handles everything that has come in: window events and the user's input,
  // a new picture, the end of the feed. Waits at most `wait` for the first of
  // them. False once the session is over.
  bool step(std::chrono::milliseconds wait);

  // Steps until the user closes the window or the feed ends. Throws the
  // feed's ClientError when the device or the connection failed.
  void run();

  SDL_Window* window() const { return window_.handle(); }

 private:
  void handle(const SDL_Event& event);
  void send(const TranslatedInput& input);
  void takeNews();
  void refreshTitle();

  SessionSettings settings_;
  ViewerWindow window_;
  InputTranslator translator_;
  int screenWidth_;
  int screenHeight_;
  bool closedByUser_ = false;
  std::chrono::steady_clock::time_point nextTitle_{};
  std::string title_;
  // Last, so that it stops before the window and SDL go.
  std::unique_ptr<FrameFeed> feed_;
};

}  // namespace lumivue::viewer
