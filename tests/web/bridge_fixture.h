// The bridge under test and the test's side of it on loopback: a Beast client
// plays the browser and a listener in the test the device.
#pragma once

#include <gtest/gtest.h>

#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "viewer/web/web_bridge.h"
#include "web/async_wait.h"

namespace lumivue::web::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;
using WebSocket = websocket::stream<tcp::socket>;

inline constexpr const char* kToken = "0123456789abcdef0123456789abcdef";
inline const asio::ip::address kLoopback = asio::ip::make_address("127.0.0.1");

inline std::string view(beast::string_view text) { return {text.data(), text.size()}; }

// The page on an ephemeral loopback port, with the test's token.
inline BridgeOptions onLoopbackPage(BridgeOptions options) {
  options.http = {"127.0.0.1", 0};
  options.token = kToken;
  return options;
}

// Where a bridge under test serves the page.
class ServedPage {
 public:
  virtual ~ServedPage() = default;
  virtual std::uint16_t port() const = 0;
  std::string host() const { return "127.0.0.1:" + std::to_string(port()); }
  std::string origin() const { return "http://" + host(); }
};

// The bridge on an ephemeral loopback port, serving on a thread of its own.
class RunningBridge : public ServedPage {
 public:
  explicit RunningBridge(BridgeOptions options) : bridge_(onLoopbackPage(std::move(options))) {
    thread_ = std::thread([this] { bridge_.run(); });
  }
  ~RunningBridge() override {
    bridge_.stop();
    thread_.join();
  }

  WebBridge& operator*() { return bridge_; }
  std::uint16_t port() const override { return bridge_.httpPort(); }

 private:
  WebBridge bridge_;
  std::thread thread_;
};

class BridgeTest : public ::testing::Test {
 protected:
  BridgeOptions toFakeDevice() {
    BridgeOptions options;
    options.device = {"127.0.0.1", device_.local_endpoint().port()};
    return options;
  }

  ErrorCode connect(tcp::socket& socket, std::uint16_t port) {
    std::optional<ErrorCode> done;
    socket.async_connect({kLoopback, port}, [&](const ErrorCode& error) { done = error; });
    return runUntilSet(io_, done) ? *done : asio::error::timed_out;
  }

  ErrorCode openWebSocket(WebSocket& ws, const ServedPage& bridge, const std::string& target,
                          const std::optional<std::string>& origin, websocket::response_type& response) {
    if (const ErrorCode error = connect(ws.next_layer(), bridge.port())) return error;
    ws.set_option(websocket::stream_base::decorator([origin](websocket::request_type& request) {
      if (origin) request.set(http::field::origin, *origin);
    }));
    std::optional<ErrorCode> done;
    ws.async_handshake(response, bridge.host(), target, [&](const ErrorCode& error) { done = error; });
    return runUntilSet(io_, done) ? *done : asio::error::timed_out;
  }

  void openWebSocket(WebSocket& ws, const ServedPage& bridge) {
    websocket::response_type response;
    ASSERT_FALSE(openWebSocket(ws, bridge, std::string("/ws?token=") + kToken, bridge.origin(), response));
    ws.binary(true);
  }

  tcp::socket acceptDevice() {
    std::optional<ErrorCode> done;
    tcp::socket socket(io_);
    device_.async_accept(socket, [&](const ErrorCode& error) { done = error; });
    EXPECT_TRUE(runUntilSetOrCancel(io_, done, [&] { device_.cancel(); }));
    EXPECT_FALSE(done.value_or(asio::error::timed_out));
    return socket;
  }

  template <typename Stream>
  void writeAll(Stream& stream, const std::string& bytes) {
    std::optional<ErrorCode> done;
    asio::async_write(stream, asio::buffer(bytes), [&](const ErrorCode& error, std::size_t) { done = error; });
    ASSERT_TRUE(runUntilSet(io_, done));
    ASSERT_FALSE(*done);
  }

  void sendMessage(WebSocket& ws, const std::string& bytes) {
    std::optional<ErrorCode> done;
    ws.async_write(asio::buffer(bytes), [&](const ErrorCode& error, std::size_t) { done = error; });
    ASSERT_TRUE(runUntilSet(io_, done));
    ASSERT_FALSE(*done);
  }

  // Exactly `length` bytes from the device's side, or what came before an error.
  std::string readFromDevice(tcp::socket& socket, std::size_t length) {
    std::string bytes(length, '\0');
    std::optional<ErrorCode> done;
    asio::async_read(socket, asio::buffer(bytes), [&](const ErrorCode& error, std::size_t) { done = error; });
    EXPECT_TRUE(runUntilSet(io_, done));
    EXPECT_FALSE(done.value_or(asio::error::timed_out));
    return bytes;
  }

  // Messages from the bridge until `length` bytes have come, in order.
  std::string readMessages(WebSocket& ws, std::size_t length) {
    std::string bytes;
    while (bytes.size() < length) {
      beast::flat_buffer buffer;
      std::optional<ErrorCode> done;
      ws.async_read(buffer, [&](const ErrorCode& error, std::size_t) { done = error; });
      if (!runUntilSet(io_, done) || *done) break;
      EXPECT_TRUE(ws.got_binary());
      bytes += beast::buffers_to_string(buffer.data());
    }
    return bytes;
  }

  // What ends the WebSocket: the error of the next read.
  ErrorCode nextReadError(WebSocket& ws) {
    beast::flat_buffer buffer;
    std::optional<ErrorCode> done;
    ws.async_read(buffer, [&](const ErrorCode& error, std::size_t) { done = error; });
    return runUntilSet(io_, done) ? *done : asio::error::timed_out;
  }

  http::response<http::string_body> get(const ServedPage& bridge, const std::string& target) {
    tcp::socket socket(io_);
    EXPECT_FALSE(connect(socket, bridge.port()));
    http::request<http::empty_body> request{http::verb::get, target, 11};
    request.set(http::field::host, bridge.host());
    std::optional<ErrorCode> done;
    http::async_write(socket, request, [&](const ErrorCode& error, std::size_t) { done = error; });
    EXPECT_TRUE(runUntilSetOrCancel(io_, done, [&] { socket.close(); }));
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    done.reset();
    http::async_read(socket, buffer, response, [&](const ErrorCode& error, std::size_t) { done = error; });
    EXPECT_TRUE(runUntilSetOrCancel(io_, done, [&] { socket.close(); }));
    EXPECT_FALSE(done.value_or(asio::error::timed_out));
    return response;
  }

  asio::io_context io_;
  tcp::acceptor device_{io_, {kLoopback, 0}};
};

// The descriptors this process has open, counted as the system lists them.
inline std::size_t openDescriptors() {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
}

inline std::string bytePattern(std::size_t length) {
  std::string bytes(length, '\0');
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 31 + i / 251) & 0xFF);
  return bytes;
}

}  // namespace lumivue::web::testing
