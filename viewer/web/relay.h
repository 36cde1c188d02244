// One WebSocket of the page and its own TCP connection to the device: binary
// messages from the browser go to the device as bytes, bytes from the device
// go to the browser as binary messages. When the device closes, the WebSocket
// is closed with a reason the page can show; when the browser closes, so is
// the device's connection.
//
// The relay does not read the protocol, but it knows the page waits for an
// answer to every message it sends: once the device has sent anything on the
// connection, a message it does not begin to answer within the time-out ends
// the WebSocket ("no reply from the device within N ms"). Before its first
// byte the device may be serving another viewer, and it is awaited without
// limit.
//
// The browser is read from the start: what it sends before the device's
// connection is there goes first once it is, and a browser that closes
// meanwhile gives up its turn (a device that connects out does so once) and
// is let go at once, with what it sent.
//
// A view-only relay lets no input event through: a message that holds one
// ends the WebSocket, and none of that message reaches the device.
#pragma once

#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "viewer/web/device_link.h"
#include "viewer/web/input_gate.h"

namespace lumivue::web {

class Relay : public std::enable_shared_from_this<Relay> {
 public:
  Relay(boost::asio::ip::tcp::socket browser, std::shared_ptr<DeviceLink> device, bool viewOnly);

  // Accepts the WebSocket the upgrade request asks for, then reaches the device.
  void start(boost::beast::http::request<boost::beast::http::string_body> upgrade);

 private:
  void onAccepted(const boost::system::error_code& error);
  void onDevice(const boost::system::error_code& error, boost::asio::ip::tcp::socket device);
  void readBrowser();
  void onBrowserMessage(const boost::system::error_code& error);
  void sendToDevice();
  void sendHeld();
  void readDevice();
  void onDeviceBytes(const boost::system::error_code& error, std::size_t length);
  void closeBrowser(boost::beast::websocket::close_code code, const std::string& reason);
  void closeDevice();
  void awaitAnswer();

  boost::beast::websocket::stream<boost::beast::tcp_stream> browser_;
  std::shared_ptr<DeviceLink> link_;
  std::optional<DeviceLink::Ticket> awaitingDevice_;
  boost::asio::ip::tcp::socket device_;
  boost::beast::flat_buffer fromBrowser_;
  std::array<char, 64 * 1024> fromDevice_{};
  bool closing_ = false;
  bool deviceOpen_ = false;             // the browser's messages go to the device as they come
  std::string held_;                    // read before that, to be sent first
  std::optional<InputGate> inputGate_;  // when view-only
  std::chrono::milliseconds timeout_;
  boost::asio::steady_timer answerDeadline_;
  // Whether the device has sent anything, and the message it has yet to
  // begin answering (counted, so that a deadline cancelled too late is told
  // from the current one).
  bool answered_ = false;
  bool awaitingAnswer_ = false;
  std::uint64_t deadlines_ = 0;
};

}  // namespace lumivue::web
