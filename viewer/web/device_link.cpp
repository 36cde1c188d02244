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

void DeviceLink::open(Handler done) {
  if (acceptor_) {
    acceptor_->async_accept(io_, [done = std::move(done)](const ErrorCode& error, tcp::socket socket) {
      done(error, std::move(socket));
    });
    return;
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
}

}  // namespace lumivue::web
