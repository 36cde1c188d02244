#include "viewer/web/http_session.h"

#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <chrono>
#include <string_view>
#include <utility>

#include "viewer/web/access_check.h"
#include "viewer/web/page_files.h"
#include "viewer/web/relay.h"

namespace lumivue::web {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;
using ErrorCode = boost::system::error_code;

namespace {

// A browser sends a request well within this; a connection that does not is dropped.
constexpr std::chrono::seconds kRequestTimeout{30};
constexpr std::uint64_t kLargestRequestBody = 4096;

// Boost 1.74 hands out its own string_view.
std::string_view text(beast::string_view view) { return {view.data(), view.size()}; }

std::string_view pathOf(std::string_view target) { return target.substr(0, target.find('?')); }

}  // namespace

HttpSession::HttpSession(tcp::socket socket, std::string token, std::shared_ptr<DeviceLink> device)
    : stream_(std::move(socket)), token_(std::move(token)), device_(std::move(device)) {}

void HttpSession::start() { readRequest(); }

void HttpSession::readRequest() {
  parser_.emplace();
  parser_->body_limit(kLargestRequestBody);
  stream_.expires_after(kRequestTimeout);
  http::async_read(stream_, buffer_, *parser_,
                   [self = shared_from_this()](const ErrorCode& error, std::size_t) { self->onRequest(error); });
}

void HttpSession::onRequest(const ErrorCode& error) {
  if (error) {
    ErrorCode ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    return;
  }
  Request request = parser_->release();
  const std::string_view target = text(request.target());
  if (beast::websocket::is_upgrade(request) && pathOf(target) == "/ws" && tokenMatches(tokenInTarget(target), token_) &&
      sameOrigin(text(request[http::field::origin]), text(request[http::field::host]))) {
    return upgrade(std::move(request));
  }
  send(answer(request));
}

void HttpSession::upgrade(Request request) {
  stream_.expires_never();
  std::make_shared<Relay>(stream_.release_socket(), device_)->start(std::move(request));
}

HttpSession::Response HttpSession::answer(const Request& request) const {
  const auto reply = [&](http::status status, std::string_view type, std::string_view body) {
    Response response{status, request.version()};
    response.set(http::field::content_type, beast::string_view(type.data(), type.size()));
    response.set(http::field::cache_control, "no-store");
    // The page's address carries the token: no other site may learn it.
    response.set("Referrer-Policy", "no-referrer");
    response.set("X-Content-Type-Options", "nosniff");
    response.keep_alive(request.keep_alive());
    if (request.method() != http::verb::head) response.body() = std::string(body);
    response.prepare_payload();
    return response;
  };
  const std::string_view target = text(request.target());
  const std::string_view path = pathOf(target);
  if (beast::websocket::is_upgrade(request)) {
    if (path != "/ws") return reply(http::status::not_found, "text/plain", "no such WebSocket\n");
    return reply(http::status::forbidden, "text/plain", "wrong token or foreign origin\n");
  }
  if (request.method() != http::verb::get && request.method() != http::verb::head) {
    return reply(http::status::method_not_allowed, "text/plain", "only GET\n");
  }
  const PageFile* file = findPageFile(path);
  if (file == nullptr) return reply(http::status::not_found, "text/plain", "not found\n");
  // The page itself is for whoever holds the token; its modules hold no secret.
  if (file->name == "index.html" && !tokenMatches(tokenInTarget(target), token_)) {
    return reply(http::status::forbidden, "text/plain", "open the address with the token the bridge printed\n");
  }
  return reply(http::status::ok, contentTypeFor(file->name), file->bytes);
}

void HttpSession::send(Response response) {
  response_ = std::make_shared<Response>(std::move(response));
  http::async_write(stream_, *response_, [self = shared_from_this()](const ErrorCode& error, std::size_t) {
    if (error || !self->response_->keep_alive()) {
      ErrorCode ignored;
      self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
      return;
    }
    self->readRequest();
  });
}

}  // namespace lumivue::web
