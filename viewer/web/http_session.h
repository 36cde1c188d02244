// One browser connection to the bridge: serves the page's files, and hands a
// WebSocket upgrade to /ws that shows the token and comes from the page's own
// origin to a Relay. Everything else is refused. A request too large for the
// bridge is answered so (431 or 413) before the connection closes.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "viewer/web/device_link.h"
#include "viewer/web/idle_sessions.h"

namespace lumivue::web {

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  // While it waits for a request, the session is among `idle`, to be shed
  // when the bridge runs out of descriptors. A view-only session's
  // WebSocket relays no input.
  HttpSession(boost::asio::ip::tcp::socket socket, std::string token, std::shared_ptr<DeviceLink> device,
              std::shared_ptr<IdleSessions> idle, bool viewOnly);
  ~HttpSession();
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;

  void start();

 private:
  using Request = boost::beast::http::request<boost::beast::http::string_body>;
  using Response = boost::beast::http::response<boost::beast::http::string_body>;

  void readRequest();
  void onRequest(const boost::system::error_code& error);
  void upgrade(Request request);
  Response answer(const Request& request) const;
  void refuse(boost::beast::http::status status, std::string_view why);
  void send(Response response);
  void linger();
  void discard();
  void becomeIdle();
  void leaveIdle();
  void shed();

  boost::beast::tcp_stream stream_;
  std::string token_;
  std::shared_ptr<DeviceLink> device_;
  boost::beast::flat_buffer buffer_;
  std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
  std::shared_ptr<Response> response_;
  std::shared_ptr<IdleSessions> idle_;
  std::optional<IdleSessions::Ticket> idleTicket_;
  bool viewOnly_;
};

}  // namespace lumivue::web
