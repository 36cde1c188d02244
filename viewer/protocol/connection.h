// One conversation with a device: strict request and reply over a connected
// TCP socket. Every reply is checked against what the protocol allows before
// it is believed; after any error the connection is no longer used, because
// the two sides may disagree about where the next reply begins.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "viewer/protocol/frame_limits.h"
#include "viewer/protocol/frame_request.h"
#include "viewer/protocol/host_port.h"
#include "viewer/protocol/input_event.h"
#include "viewer/protocol/screen_info.h"
#include "viewer/protocol/socket.h"

namespace lumivue::client {

struct ConnectionOptions {
  // Longest wait for the device: for the connection to be made, and for each
  // further piece of a reply. kNoTimeout waits without limit.
  std::chrono::milliseconds replyTimeout{10000};
  // A frame reply announcing more bytes than this is refused unread.
  std::uint32_t maxFrameReply = kMaxFrameBytes;
  // Called once, on the thread that made the request, when the connection's
  // first reply has not begun after `waitingNotice`; the wait then goes on to
  // the end of the reply time-out. A device serving another viewer accepts
  // the connection all the same but answers only once that viewer has gone.
  std::function<void()> onWaiting = {};
  std::chrono::milliseconds waitingNotice{1000};
};

class Connection {
 public:
  // Connects to a device at host:port (IPv4). Throws ClientError.
  static Connection open(const HostPort& target, const ConnectionOptions& options = {});

  // Wraps an already connected socket, such as one a Listener accepted when
  // the device connects out to the viewer.
  explicit Connection(Socket socket, const ConnectionOptions& options = {});
  // Moved only while no request is under way.
  Connection(Connection&& other) noexcept;
  Connection& operator=(Connection&& other) noexcept;

  // "A": the screen's size and depth.
  ScreenInfo screenInfo();

  // "B": the reply payload as received, possibly empty; FrameState gives it a
  // meaning, since only the request tells whole frame, difference and tokens apart.
  std::vector<std::uint8_t> requestFrame(const FrameRequest& request);

  // "C": one input event; the device acknowledges every event the same way.
  void sendInput(const InputEvent& event);

  // The two halves of requestFrame and sendInput, for a viewer that keeps
  // several requests on their way: the device answers in the order it was
  // asked, so the replies are read in that order, each by what was asked.
  // One thread may send while another receives.
  void sendFrameRequest(const FrameRequest& request);
  std::vector<std::uint8_t> receiveFrameReply();
  void sendInputEvent(const InputEvent& event);
  void receiveInputAcknowledgement();

  void setReplyTimeout(std::chrono::milliseconds timeout) { options_.replyTimeout = timeout; }
  const ConnectionOptions& options() const { return options_; }

  // False after an error: the conversation cannot be trusted to be in step.
  bool usable() const { return usable_; }

  // Safe to call from another thread while a request is under way: ends the
  // connection so that the request fails at once (ErrorKind::Broken) instead
  // of waiting out the time-out.
  void interrupt() noexcept { socket_.shutdownBoth(); }

 private:
  template <typename Exchange>
  auto guarded(const char* what, Exchange exchange);
  std::uint32_t receiveLe32();
  void awaitFirstReply();

  Socket socket_;
  ConnectionOptions options_;
  // Both halves may fail at once when the connection breaks.
  std::atomic<bool> usable_ = true;
  bool waitedForFirstReply_ = false;
};

}  // namespace lumivue::client
