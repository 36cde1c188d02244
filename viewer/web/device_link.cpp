#include "viewer/web/device_link.h"

#include <boost/asio/connect.hpp>
#include <utility>

namespace lumivue::web {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

DeviceLink::DeviceLink(asio::io_context& io, std::string host, std::uint16_t port)
    : io_(io), host_(std::move(host)), port_(port) {}

DeviceLink::DeviceLink(asio::io_context& io, const tcp::endpoint& endpoint) : io_(io) {
  acceptor_.emplace(io, endpoint);
}

std::uint16_t DeviceLink::listeningPort() const { return acceptor_ ? acceptor_->local_endpoint().port() : 0; }

void DeviceLink::open(Handler done) {
  if (acceptor_) {
    acceptor_->async_accept(io_, [done = std::move(done)](const boost::system::error_code& error, tcp::socket socket) {
      done(error, std::move(socket));
    });
    return;
  }
  // The resolver and the socket live as long as the attempt.
  struct Attempt {
    explicit Attempt(asio::io_context& io) : resolver(io), socket(io) {}
    tcp::resolver resolver;
    tcp::socket socket;
  };
  auto attempt = std::make_shared<Attempt>(io_);
  attempt->resolver.async_resolve(
      host_, std::to_string(port_),
      [attempt, done = std::move(done)](const boost::system::error_code& error,
                                        const tcp::resolver::results_type& results) mutable {
        if (error) return done(error, std::move(attempt->socket));
        asio::async_connect(
            attempt->socket, results,
            [attempt, done = std::move(done)](const boost::system::error_code& connectError, const tcp::endpoint&) {
              done(connectError, std::move(attempt->socket));
            });
      });
}

}  // namespace lumivue::web
