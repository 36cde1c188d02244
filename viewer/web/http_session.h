// One browser connection to the bridge: serves the page's files, and hands a
// WebSocket upgrade to /ws that shows the token and comes from the page's own
// origin to a Relay. Everything else is refused.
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

#include "viewer/web/device_link.h"

namespace lumivue::web {

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(boost::asio::ip::tcp::socket socket, std::string token, std::shared_ptr<DeviceLink> device);

  void start();

 private:
  using Request = boost::beast::http::request<boost::beast::http::string_body>;
  using Response = boost::beast::http::response<boost::beast::http::string_body>;

  void readRequest();
  void onRequest(const boost::system::error_code& error);
  void upgrade(Request request);
  Response answer(const Request& request) const;
  void send(Response response);

  boost::beast::tcp_stream stream_;
  std::string token_;
  std::shared_ptr<DeviceLink> device_;
  boost::beast::flat_buffer buffer_;
  std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
  std::shared_ptr<Response> response_;
};

}  // namespace lumivue::web
