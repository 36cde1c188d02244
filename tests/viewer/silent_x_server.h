// An X server that stops answering: it accepts one client on the socket of a
// display number of its own, completes the connection setup with one screen,
// then reads the client's requests and answers none, as a display that has
// stalled would.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace lumivue::client::testing {

class SilentXServer {
 public:
  SilentXServer();
  // Closes the client's connection, which ends any wait on it.
  ~SilentXServer();
  SilentXServer(const SilentXServer&) = delete;
  SilentXServer& operator=(const SilentXServer&) = delete;

  bool listening() const { return listener_ >= 0; }
  const std::string& display() const { return display_; }  // ":N"
  // Whether a request came after the setup (and went unanswered).
  bool heardRequest() const { return heard_; }

 private:
  void serve();

  std::string display_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::atomic<bool> heard_{false};
  std::thread thread_;
};

}  // namespace lumivue::client::testing
