// How the bridge gets a TCP connection to the device for each WebSocket: it
// connects to the device, or takes the next connection the device makes out
// to it.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lumivue::web {

class DeviceLink {
 public:
  using Socket = boost::asio::ip::tcp::socket;
  using Handler = std::function<void(const boost::system::error_code&, Socket)>;
  using Ticket = std::uint64_t;

  // Connects to host:port for each request; the host may be a name. Finding
  // the host and connecting to it together fail with timed_out after `timeout`.
  DeviceLink(boost::asio::io_context& io, std::string host, std::uint16_t port, std::chrono::milliseconds timeout);
  // Listens on `endpoint`; each request takes the device's next connection,
  // awaited without limit, in the order asked. A connection that comes when
  // no request waits is kept for the next one: the device connects out once,
  // when its user says so. Throws boost::system::system_error when the
  // address cannot be bound.
  DeviceLink(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint,
             std::chrono::milliseconds timeout);

  // Calls `done` on the I/O thread with a connected socket or the error,
  // unless the request is withdrawn first.
  Ticket open(Handler done);
  // The one who asked has gone: a request still waiting for the device's
  // connection is dropped, and `done` with all it holds let go at once. A
  // connection being made to the device ends by itself, within the time-out.
  void withdraw(Ticket ticket);

  // The listening port; 0 when the bridge connects out.
  std::uint16_t listeningPort() const;

  // --timeout: also how long a relay waits for the device to begin each answer.
  std::chrono::milliseconds timeout() const { return timeout_; }

 private:
  struct Waiter {
    Ticket ticket;
    Handler done;
  };

  void acceptNext();
  void onDeviceConnected(const boost::system::error_code& error, Socket socket);

  boost::asio::io_context& io_;
  std::string host_;
  std::uint16_t port_ = 0;
  std::chrono::milliseconds timeout_{0};
  std::optional<boost::asio::ip::tcp::acceptor> acceptor_;
  std::deque<Waiter> waiters_;
  std::optional<Socket> kept_;  // the device's connection nobody wanted when it came
  bool accepting_ = false;
  Ticket nextTicket_ = 0;
};

}  // namespace lumivue::web
