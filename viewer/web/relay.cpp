#include "viewer/web/relay.h"

#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket/error.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <memory>
#include <string>
#include <utility>

namespace lumivue::web {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;

namespace {

// The page sends requests of a few dozen bytes; anything near this is not the page.
constexpr std::size_t kLargestBrowserMessage = 64 * 1024;
// What may be sent before the device is there: the page's first request and
// what a person does meanwhile, never this much.
constexpr std::size_t kMostHeldBytes = 1024 * 1024;

}  // namespace

Relay::Relay(tcp::socket browser, std::shared_ptr<DeviceLink> device, bool viewOnly)
    : browser_(std::move(browser)),
      link_(std::move(device)),
      device_(browser_.get_executor()),
      inputGate_(viewOnly ? std::optional<InputGate>(std::in_place) : std::nullopt),
      timeout_(link_->timeout()),
      answerDeadline_(browser_.get_executor()) {}

void Relay::start(beast::http::request<beast::http::string_body> upgrade) {
  browser_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
  browser_.read_message_max(kLargestBrowserMessage);
  browser_.binary(true);
  // What the device sends goes on at once, each read as one frame: a reply
  // cut into 4 KiB frames ends in a short one that Nagle's algorithm holds
  // until the browser acknowledges the rest, which it may delay by 40 ms.
  browser_.auto_fragment(false);
  ErrorCode ignored;
  beast::get_lowest_layer(browser_).socket().set_option(tcp::no_delay(true), ignored);
  browser_.async_accept(upgrade, [self = shared_from_this()](const ErrorCode& error) { self->onAccepted(error); });
}

void Relay::onAccepted(const ErrorCode& error) {
  if (error) return;
  // Read at once, so that a page closed while the device is awaited gives up
  // its turn for the device's connection.
  readBrowser();
  const DeviceLink::Ticket ticket =
      link_->open([self = shared_from_this()](const ErrorCode& openError, tcp::socket device) {
        self->onDevice(openError, std::move(device));
      });
  // A connection kept for the next tab comes before open() returns; then nothing waits.
  if (device_.is_open() || closing_) return;
  awaitingDevice_ = ticket;
}

void Relay::onDevice(const ErrorCode& error, tcp::socket device) {
  awaitingDevice_.reset();
  if (error == asio::error::timed_out) {
    return closeBrowser(websocket::close_code::try_again_later,
                        "cannot reach the device: no connection within " + std::to_string(timeout_.count()) + " ms");
  }
  if (error) return closeBrowser(websocket::close_code::try_again_later, "cannot reach the device: " + error.message());
  device_ = std::move(device);
  if (closing_) return closeDevice();
  ErrorCode ignored;
  device_.set_option(tcp::no_delay(true), ignored);
  readDevice();
  sendHeld();
}

// Messages read while the device was awaited go first, in order, and any
// that come meanwhile after them; then the browser's messages go as they come.
void Relay::sendHeld() {
  if (held_.empty()) {
    deviceOpen_ = true;
    return;
  }
  auto bytes = std::make_shared<std::string>(std::move(held_));
  held_.clear();
  asio::async_write(device_, asio::buffer(*bytes),
                    [self = shared_from_this(), bytes](const ErrorCode& writeError, std::size_t) {
                      if (writeError)
                        return self->closeBrowser(websocket::close_code::going_away, "the device connection broke");
                      self->sendHeld();
                    });
}

void Relay::readBrowser() {
  browser_.async_read(fromBrowser_, [self = shared_from_this()](const ErrorCode& error, std::size_t) {
    self->onBrowserMessage(error);
  });
}

void Relay::onBrowserMessage(const ErrorCode& error) {
  if (error) {
    // The browser closed or the WebSocket broke: the device's connection goes too.
    closing_ = true;
    return closeDevice();
  }
  if (inputGate_ && !inputGate_->admits({static_cast<const char*>(fromBrowser_.data().data()), fromBrowser_.size()})) {
    return closeBrowser(websocket::close_code::policy_error, "view only: the bridge relays no input to the device");
  }
  if (!deviceOpen_) {
    held_ += beast::buffers_to_string(fromBrowser_.data());
    fromBrowser_.clear();
    if (held_.size() > kMostHeldBytes) {
      return closeBrowser(websocket::close_code::policy_error, "too much sent before the device was there");
    }
    return readBrowser();
  }
  sendToDevice();
}

void Relay::sendToDevice() {
  if (answered_ && !awaitingAnswer_) awaitAnswer();
  asio::async_write(device_, fromBrowser_.data(),
                    [self = shared_from_this()](const ErrorCode& writeError, std::size_t) {
                      if (writeError)
                        return self->closeBrowser(websocket::close_code::going_away, "the device connection broke");
                      self->fromBrowser_.clear();
                      self->readBrowser();
                    });
}

void Relay::readDevice() {
  device_.async_read_some(
      asio::buffer(fromDevice_),
      [self = shared_from_this()](const ErrorCode& error, std::size_t length) { self->onDeviceBytes(error, length); });
}

void Relay::onDeviceBytes(const ErrorCode& error, std::size_t length) {
  if (error == asio::error::eof) return closeBrowser(websocket::close_code::normal, "the device closed the connection");
  if (error) return closeBrowser(websocket::close_code::going_away, "the device connection broke: " + error.message());
  answered_ = true;
  if (awaitingAnswer_) {
    awaitingAnswer_ = false;
    answerDeadline_.cancel();
  }
  browser_.async_write(asio::buffer(fromDevice_.data(), length),
                       [self = shared_from_this()](const ErrorCode& writeError, std::size_t) {
                         if (writeError) {
                           self->closing_ = true;
                           return self->closeDevice();
                         }
                         self->readDevice();
                       });
}

void Relay::closeBrowser(websocket::close_code code, const std::string& reason) {
  if (closing_) return;
  closing_ = true;
  // A close frame carries at most 123 bytes of reason.
  browser_.async_close(websocket::close_reason(code, reason.substr(0, 120)),
                       [self = shared_from_this()](const ErrorCode&) { self->closeDevice(); });
}

void Relay::awaitAnswer() {
  awaitingAnswer_ = true;
  const std::uint64_t deadline = ++deadlines_;
  answerDeadline_.expires_after(timeout_);
  answerDeadline_.async_wait([self = shared_from_this(), deadline](const ErrorCode& error) {
    if (error || !self->awaitingAnswer_ || deadline != self->deadlines_) return;
    self->closeBrowser(websocket::close_code::going_away,
                       "no reply from the device within " + std::to_string(self->timeout_.count()) + " ms");
  });
}

void Relay::closeDevice() {
  // A relay still waiting for the device is held only by its request.
  if (awaitingDevice_) link_->withdraw(*awaitingDevice_);
  awaitingDevice_.reset();
  answerDeadline_.cancel();
  ErrorCode ignored;
  device_.shutdown(tcp::socket::shutdown_both, ignored);
  device_.close(ignored);
}

}  // namespace lumivue::web
