#include "viewer/web/http_session.h"

#include <boost/beast/http/error.hpp>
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
// How long what a client still sends is read and dropped before its
// connection closes; see linger().
constexpr std::chrono::seconds kLingering{5};
constexpr std::size_t kDiscardChunk = 16 * 1024;

// Boost 1.74 hands out its own string_view.
std::string_view text(beast::string_view view) { return {view.data(), view.size()}; }

std::string_view pathOf(std::string_view target) { return target.substr(0, target.find('?')); }

http::response<http::string_body> reply(http::status status, unsigned version, bool keepAlive, bool withBody,
                                        std::string_view type, std::string_view body) {
  http::response<http::string_body> response{status, version};
  response.set(http::field::content_type, beast::string_view(type.data(), type.size()));
  response.set(http::field::cache_control, "no-store");
  // The page's address carries the token: no other site may learn it.
  response.set("Referrer-Policy", "no-referrer");
  response.set("X-Content-Type-Options", "nosniff");
  response.keep_alive(keepAlive);
  if (withBody) response.body() = std::string(body);
  response.prepare_payload();
  return response;
}

}  // namespace

HttpSession::HttpSession(tcp::socket socket, std::string token, std::shared_ptr<DeviceLink> device,
                         std::shared_ptr<IdleSessions> idle, bool viewOnly)
    : stream_(std::move(socket)),
      token_(std::move(token)),
      device_(std::move(device)),
      idle_(std::move(idle)),
      viewOnly_(viewOnly) {}

HttpSession::~HttpSession() { leaveIdle(); }

void HttpSession::start() { readRequest(); }

void HttpSession::readRequest() {
  becomeIdle();
  parser_.emplace();
  parser_->body_limit(kLargestRequestBody);
  stream_.expires_after(kRequestTimeout);
  http::async_read(stream_, buffer_, *parser_,
                   [self = shared_from_this()](const ErrorCode& error, std::size_t) { self->onRequest(error); });
}

void HttpSession::onRequest(const ErrorCode& error) {
  if (error == http::error::header_limit) {
    return refuse(http::status::request_header_fields_too_large, "the request's header is too large\n");
  }
  if (error == http::error::body_limit)
    return refuse(http::status::payload_too_large, "the request's body is too large\n");
  if (error) {
    ErrorCode ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    return;
  }
  leaveIdle();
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
  std::make_shared<Relay>(stream_.release_socket(), device_, viewOnly_)->start(std::move(request));
}

HttpSession::Response HttpSession::answer(const Request& request) const {
  const auto reply = [&](http::status status, std::string_view type, std::string_view body) {
    return lumivue::web::reply(status, request.version(), request.keep_alive(), request.method() != http::verb::head,
                               type, body);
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

// The request was not read in full, so the connection cannot go on.
void HttpSession::refuse(http::status status, std::string_view why) {
  send(reply(status, 11, false, true, "text/plain", why));
}

void HttpSession::send(Response response) {
  response_ = std::make_shared<Response>(std::move(response));
  http::async_write(stream_, *response_, [self = shared_from_this()](const ErrorCode& error, std::size_t) {
    if (error) return;
    if (!self->response_->keep_alive()) return self->linger();
    self->readRequest();
  });
}

// A socket closed with bytes unread resets the connection, and a client still
// sending (the rest of a request too large) could lose the answer before it
// reads it. So the bridge stops sending, and reads and drops what comes until
// the client closes, for a while at most.
void HttpSession::linger() {
  becomeIdle();
  ErrorCode ignored;
  stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
  stream_.expires_after(kLingering);
  buffer_.clear();
  discard();
}

void HttpSession::discard() {
  stream_.async_read_some(buffer_.prepare(kDiscardChunk),
                          [self = shared_from_this()](const ErrorCode& error, std::size_t) {
                            if (!error) self->discard();
                          });
}

void HttpSession::becomeIdle() {
  // The list only ever reaches a session that is still there: it leaves it when it goes.
  if (!idleTicket_) idleTicket_ = idle_->add([this] { shed(); });
}

void HttpSession::leaveIdle() {
  if (idleTicket_) idle_->remove(*idleTicket_);
  idleTicket_.reset();
}

void HttpSession::shed() {
  idleTicket_.reset();
  stream_.close();
}

}  // namespace lumivue::web
