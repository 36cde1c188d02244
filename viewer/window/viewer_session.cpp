#include "viewer/window/viewer_session.h"

#include <SDL.h>

#include <cstdio>
#include <iostream>
#include <utility>

#include "viewer/session/status_line.h"

namespace lumivue::viewer {

namespace {

// The status line changes every frame; a few updates a second are readable.
constexpr std::chrono::milliseconds kTitlePeriod{500};
constexpr std::chrono::milliseconds kIdleWait{250};

std::string codePoint(char32_t character) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
  return text;
}

}  // namespace

ViewerSession::ViewerSession(const SdlVideo& video, client::Connection connection, const client::ScreenInfo& screen,
                             const SessionSettings& settings)
    : settings_(settings),
      window_(screen.width, screen.height, settings.scale, settings.deviceName),
      screenWidth_(screen.width),
      screenHeight_(screen.height) {
  const std::uint32_t wake = video.wakeEventType();
  feed_ = std::make_unique<FrameFeed>(std::move(connection), settings.feed, [wake] {
    SDL_Event event{};
    event.type = wake;
    SDL_PushEvent(&event);
  });
}

ViewerSession::~ViewerSession() { feed_->stop(); }

bool ViewerSession::step(std::chrono::milliseconds wait) {
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, static_cast<int>(wait.count())) != 0) {
    handle(event);
    while (!closedByUser_ && SDL_PollEvent(&event) != 0) handle(event);
  }
  takeNews();
  return !closedByUser_ && !feed_->end();
}

void ViewerSession::run() {
  while (step(kIdleWait)) {
  }
  if (const auto failure = feed_->failure()) throw *failure;
}

void ViewerSession::handle(const SDL_Event& event) {
  if (event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
    // Alt+F4 leaves Alt held on the device unless it is let go here; the feed
    // sends these before it hangs up.
    send(translator_.releaseAll());
    closedByUser_ = true;
    return;
  }
  if (event.type == SDL_WINDOWEVENT &&
      (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
    window_.redraw();
  }
  if (window_.control(event) || settings_.viewOnly) return;
  send(translator_.translate(event, window_.pointerMapping()));
}

void ViewerSession::send(const TranslatedInput& input) {
  for (const client::InputEvent& inputEvent : input.events) feed_->send(inputEvent);
  for (const char32_t character : input.unsendable) {
    std::cerr << "lumivue-viewer: " << codePoint(character)
              << " cannot be sent: the device takes characters up to U+07FF\n";
  }
}

void ViewerSession::takeNews() {
  if (const auto change = feed_->takeChange()) {
    screenWidth_ = change->rows.width;
    screenHeight_ = change->height;
    window_.show(*change);
  }
  refreshTitle();
}

void ViewerSession::refreshTitle() {
  const auto now = std::chrono::steady_clock::now();
  if (now < nextTitle_) return;
  nextTitle_ = now + kTitlePeriod;
  const std::string device = settings_.viewOnly ? settings_.deviceName + " (view only)" : settings_.deviceName;
  const StatusFacts facts{device, screenWidth_, screenHeight_, settings_.feed.depth, feed_->rate(now)};
  std::string title = titleLine(facts, window_.width());
  // A still screen keeps its line; the window system hears of no change.
  if (title == title_) return;
  title_ = std::move(title);
  window_.setTitle(title_);
}

}  // namespace lumivue::viewer
