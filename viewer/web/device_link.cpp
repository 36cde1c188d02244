#include "viewer/web/device_link.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/steady_timer.hpp>
#include <utility>

namespace lumivue::web {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;

DeviceLink::DeviceLink(asio::io_context& io, std::string host, std::uint16_t port, std::chrono::milliseconds timeout)
    : io_(io), host_(std::move(host)), port_(port), timeout_(timeout) {}

DeviceLink::DeviceLink(asio::io_context& io, const tcp::endpoint& endpoint, std::chrono::milliseconds timeout)
    : io_(io), timeout_(timeout) {
  acceptor_.emplace(io, endpoint);
}

std::uint16_t DeviceLink::listeningPort() const { return acceptor_ ? acceptor_->local_endpoint().port() : 0; }

DeviceLink::Ticket DeviceLink::open(Handler done) {
  const Ticket ticket = nextTicket_++;
  if (acceptor_) {
    if (kept_) {
      tcp::socket socket = std::move(*kept_);
      kept_.reset();
      done(ErrorCode{}, std::move(socket));
      return ticket;
    }
    waiters_.push_back({ticket, std::move(done)});
    acceptNext();
    return ticket;
  }
  // The resolver, the socket and the deadline live as long as the attempt,
  // which ends once: connected, failed, or out of time.
  struct Attempt {
    Attempt(asio::io_context& io, Handler handler) : resolver(io), socket(io), deadline(io), done(std::move(handler)) {}
    void finish(const ErrorCode& error) {
      if (!done) return;
      deadline.cancel();
      Handler handler = std::move(done);
      done = nullptr;
      handler(error, std::move(socket));
    }
    tcp::resolver resolver;
    tcp::socket socket;
    asio::steady_timer deadline;
    Handler done;
  };
  auto attempt = std::make_shared<Attempt>(io_, std::move(done));
  attempt->deadline.expires_after(timeout_);
  attempt->deadline.async_wait([attempt](const ErrorCode& error) {
    if (error || !attempt->done) return;
    attempt->resolver.cancel();
    ErrorCode ignored;
    attempt->socket.close(ignored);
    attempt->finish(asio::error::timed_out);
  });
  attempt->resolver.async_resolve(
      host_, std::to_string(port_), [attempt](const ErrorCode& error, const tcp::resolver::results_type& results) {
        if (!attempt->done) return;
        if (error) return attempt->finish(error);
        asio::async_connect(attempt->socket, results, [attempt](const ErrorCode& connectError, const tcp::endpoint&) {
          attempt->finish(connectError);
        });
      });
  return ticket;
}

void DeviceLink::withdraw(Ticket ticket) {
  std::erase_if(waiters_, [ticket](const Waiter& waiter) { return waiter.ticket == ticket; });
}

void DeviceLink::acceptNext() {
  if (accepting_ || waiters_.empty()) return;
  accepting_ = true;
  acceptor_->async_accept(io_, [this](const ErrorCode& error, tcp::socket socket) {
    accepting_ = false;
    onDeviceConnected(error, std::move(socket));
  });
}

void DeviceLink::onDeviceConnected(const ErrorCode& error, tcp::socket socket) {
  if (waiters_.empty()) {
    if (!error) kept_.emplace(std::move(socket));
    return;
  }
  Handler done = std::move(waiters_.front().done);
  waiters_.pop_front();
  done(error, std::move(socket));
  acceptNext();
}

}  // namespace lumivue::web
