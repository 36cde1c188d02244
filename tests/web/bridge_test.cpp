// The bridge between a browser's WebSocket and the device, on loopback: a
// Beast client plays the browser and a listener in the test the device.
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
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "viewer/web/web_bridge.h"
#include "web/async_wait.h"

namespace lumivue::web {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;
using WebSocket = websocket::stream<tcp::socket>;
using testing::runUntilSet;

constexpr const char* kToken = "0123456789abcdef0123456789abcdef";
const asio::ip::address kLoopback = asio::ip::make_address("127.0.0.1");

std::string view(beast::string_view text) { return {text.data(), text.size()}; }

// The bridge on an ephemeral loopback port, serving on a thread of its own.
class RunningBridge {
 public:
  explicit RunningBridge(BridgeOptions options) : bridge_(withLoopbackPage(std::move(options))) {
    thread_ = std::thread([this] { bridge_.run(); });
  }
  ~RunningBridge() {
    bridge_.stop();
    thread_.join();
  }

  WebBridge& operator*() { return bridge_; }
  std::uint16_t port() const { return bridge_.httpPort(); }
  std::string host() const { return "127.0.0.1:" + std::to_string(port()); }
  std::string origin() const { return "http://" + host(); }

 private:
  static BridgeOptions withLoopbackPage(BridgeOptions options) {
    options.http = {"127.0.0.1", 0};
    options.token = kToken;
    return options;
  }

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

  ErrorCode openWebSocket(WebSocket& ws, const RunningBridge& bridge, const std::string& target,
                          const std::optional<std::string>& origin, websocket::response_type& response) {
    if (const ErrorCode error = connect(ws.next_layer(), bridge.port())) return error;
    ws.set_option(websocket::stream_base::decorator([origin](websocket::request_type& request) {
      if (origin) request.set(http::field::origin, *origin);
    }));
    std::optional<ErrorCode> done;
    ws.async_handshake(response, bridge.host(), target, [&](const ErrorCode& error) { done = error; });
    return runUntilSet(io_, done) ? *done : asio::error::timed_out;
  }

  void openWebSocket(WebSocket& ws, const RunningBridge& bridge) {
    websocket::response_type response;
    ASSERT_FALSE(openWebSocket(ws, bridge, std::string("/ws?token=") + kToken, bridge.origin(), response));
    ws.binary(true);
  }

  tcp::socket acceptDevice() {
    std::optional<ErrorCode> done;
    tcp::socket socket(io_);
    device_.async_accept(socket, [&](const ErrorCode& error) { done = error; });
    EXPECT_TRUE(runUntilSet(io_, done));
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

  http::response<http::string_body> get(const RunningBridge& bridge, const std::string& target) {
    tcp::socket socket(io_);
    EXPECT_FALSE(connect(socket, bridge.port()));
    http::request<http::empty_body> request{http::verb::get, target, 11};
    request.set(http::field::host, bridge.host());
    std::optional<ErrorCode> done;
    http::async_write(socket, request, [&](const ErrorCode& error, std::size_t) { done = error; });
    EXPECT_TRUE(runUntilSet(io_, done));
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    done.reset();
    http::async_read(socket, buffer, response, [&](const ErrorCode& error, std::size_t) { done = error; });
    EXPECT_TRUE(runUntilSet(io_, done));
    EXPECT_FALSE(done.value_or(asio::error::timed_out));
    return response;
  }

  asio::io_context io_;
  tcp::acceptor device_{io_, {kLoopback, 0}};
};

std::string bytePattern(std::size_t length) {
  std::string bytes(length, '\0');
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 31 + i / 251) & 0xFF);
  return bytes;
}

TEST_F(BridgeTest, RelaysBytesBothWaysOnAConnectionOfItsOwn) {
  RunningBridge bridge(toFakeDevice());
  WebSocket first(io_);
  openWebSocket(first, bridge);
  tcp::socket firstDevice = acceptDevice();

  const std::string request("B\x14\0\0\0\x10\0\0\0\0\0\0\0\x01\0\0\0\x01\0\0\0\xff\xff\xff\xff", 25);
  sendMessage(first, request);
  EXPECT_EQ(readFromDevice(firstDevice, request.size()), request);
  const std::string reply = bytePattern(300000);
  writeAll(firstDevice, reply);
  EXPECT_EQ(readMessages(first, reply.size()), reply);

  WebSocket second(io_);
  openWebSocket(second, bridge);
  tcp::socket secondDevice = acceptDevice();
  sendMessage(second, "A");
  EXPECT_EQ(readFromDevice(secondDevice, 1), "A");
  writeAll(firstDevice, "one");
  writeAll(secondDevice, "two");
  EXPECT_EQ(readMessages(second, 3), "two");
  EXPECT_EQ(readMessages(first, 3), "one");
}

TEST_F(BridgeTest, RefusesAWrongTokenOrAForeignOrigin) {
  RunningBridge bridge(toFakeDevice());
  const std::string right = std::string("/ws?token=") + kToken;
  const struct {
    const char* what;
    std::string target;
    std::optional<std::string> origin;
  } cases[] = {
      {"no token", "/ws", bridge.origin()},
      {"a wrong token", "/ws?token=0123456789abcdef0123456789abcdee", bridge.origin()},
      {"a short token", "/ws?token=0123", bridge.origin()},
      {"another site", right, std::string("http://evil.example")},
      {"another port", right, "http://127.0.0.1:" + std::to_string(bridge.port() + 1)},
      {"no origin", right, std::nullopt},
  };
  for (const auto& c : cases) {
    WebSocket ws(io_);
    websocket::response_type response;
    EXPECT_EQ(openWebSocket(ws, bridge, c.target, c.origin, response), websocket::error::upgrade_declined) << c.what;
    EXPECT_EQ(response.result(), http::status::forbidden) << c.what;
  }
  // None of them reached the device.
  ErrorCode error;
  device_.non_blocking(true);
  tcp::socket socket(io_);
  device_.accept(socket, error);
  EXPECT_EQ(error, asio::error::would_block);
}

TEST_F(BridgeTest, DeviceClosingEndsTheWebSocketWithAReason) {
  RunningBridge bridge(toFakeDevice());
  WebSocket ws(io_);
  openWebSocket(ws, bridge);
  tcp::socket device = acceptDevice();
  writeAll(device, "last words");
  device.close();
  EXPECT_EQ(readMessages(ws, 10), "last words");
  EXPECT_EQ(nextReadError(ws), websocket::error::closed);
  EXPECT_EQ(ws.reason().code, websocket::close_code::normal);
  EXPECT_EQ(view(ws.reason().reason), "the device closed the connection");
}

TEST_F(BridgeTest, UnreachableDeviceEndsTheWebSocketWithAReason) {
  // A port held but not listened on refuses every connection.
  tcp::socket held(io_);
  held.open(tcp::v4());
  held.bind({kLoopback, 0});
  BridgeOptions options;
  options.device = {"127.0.0.1", held.local_endpoint().port()};
  RunningBridge bridge(options);
  WebSocket ws(io_);
  openWebSocket(ws, bridge);
  EXPECT_EQ(nextReadError(ws), websocket::error::closed);
  EXPECT_EQ(ws.reason().code, websocket::close_code::try_again_later);
  EXPECT_TRUE(view(ws.reason().reason).starts_with("cannot reach the device")) << view(ws.reason().reason);
}

// A second tab is a second viewer: the device accepts its connection but
// answers only once the first has gone. However long that takes, the bridge
// keeps it; once the device has answered, it must answer each further
// request within the time-out.
TEST_F(BridgeTest, ASecondViewerWaitsPastTheTimeOutButAnAnsweringDeviceMustKeepAnswering) {
  constexpr auto kTimeout = std::chrono::milliseconds(200);
  BridgeOptions options = toFakeDevice();
  options.deviceTimeout = kTimeout;
  RunningBridge bridge(options);
  WebSocket first(io_);
  openWebSocket(first, bridge);
  tcp::socket firstDevice = acceptDevice();
  sendMessage(first, "A");
  EXPECT_EQ(readFromDevice(firstDevice, 1), "A");
  writeAll(firstDevice, "first");
  EXPECT_EQ(readMessages(first, 5), "first");

  WebSocket second(io_);
  openWebSocket(second, bridge);
  tcp::socket secondDevice = acceptDevice();
  sendMessage(second, "A");
  EXPECT_EQ(readFromDevice(secondDevice, 1), "A");
  beast::flat_buffer buffer;
  std::optional<ErrorCode> read;
  second.async_read(buffer, [&](const ErrorCode& error, std::size_t) { read = error; });
  io_.restart();
  io_.run_for(kTimeout * 4);
  EXPECT_FALSE(read.has_value()) << "the waiting WebSocket ended: " << read->message();

  // The first viewer goes; the device turns to the second.
  std::optional<ErrorCode> closed;
  first.async_close(websocket::close_code::normal, [&](const ErrorCode& error) { closed = error; });
  ASSERT_TRUE(runUntilSet(io_, closed));
  writeAll(secondDevice, "second");
  ASSERT_TRUE(runUntilSet(io_, read));
  ASSERT_FALSE(*read) << read->message();
  EXPECT_EQ(beast::buffers_to_string(buffer.data()), "second");

  // Now it answers; a request it leaves unanswered ends the WebSocket.
  sendMessage(second, "B");
  EXPECT_EQ(readFromDevice(secondDevice, 1), "B");
  EXPECT_EQ(nextReadError(second), websocket::error::closed);
  EXPECT_EQ(second.reason().code, websocket::close_code::going_away);
  EXPECT_EQ(view(second.reason().reason), "no reply from the device within 200 ms");
}

TEST_F(BridgeTest, ADeviceThatDoesNotAcceptInTimeEndsTheWebSocketWithAReason) {
  // A listener whose backlog is full: the system drops further connection
  // attempts, and they hang as they would for a device that is not there.
  tcp::acceptor full(io_);
  full.open(tcp::v4());
  full.bind({kLoopback, 0});
  full.listen(0);
  std::vector<tcp::socket> fillers;
  for (int i = 0; i < 8; ++i) {
    fillers.emplace_back(io_);
    std::optional<ErrorCode> done;
    fillers.back().async_connect(full.local_endpoint(), [&](const ErrorCode& error) { done = error; });
    // A connection the backlog takes completes at once; a loaded machine
    // gets this long to say so before the backlog counts as full.
    io_.restart();
    io_.run_for(std::chrono::seconds(2));
    if (!done) break;
  }
  BridgeOptions options;
  options.device = {"127.0.0.1", full.local_endpoint().port()};
  options.deviceTimeout = std::chrono::milliseconds(300);
  RunningBridge bridge(options);
  WebSocket ws(io_);
  openWebSocket(ws, bridge);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(nextReadError(ws), websocket::error::closed);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
  EXPECT_EQ(ws.reason().code, websocket::close_code::try_again_later);
  EXPECT_EQ(view(ws.reason().reason), "cannot reach the device: no connection within 300 ms");
}

TEST_F(BridgeTest, BrowserClosingClosesTheDeviceConnection) {
  RunningBridge bridge(toFakeDevice());
  WebSocket ws(io_);
  openWebSocket(ws, bridge);
  tcp::socket device = acceptDevice();
  std::optional<ErrorCode> closed;
  ws.async_close(websocket::close_code::normal, [&](const ErrorCode& error) { closed = error; });
  ASSERT_TRUE(runUntilSet(io_, closed));
  char byte = 0;
  std::optional<ErrorCode> read;
  device.async_read_some(asio::buffer(&byte, 1), [&](const ErrorCode& error, std::size_t) { read = error; });
  ASSERT_TRUE(runUntilSet(io_, read));
  EXPECT_EQ(*read, asio::error::eof);
}

TEST_F(BridgeTest, WaitsForADeviceThatConnectsOut) {
  BridgeOptions options;
  options.device = {"127.0.0.1", 0};
  options.deviceConnectsOut = true;
  RunningBridge bridge(options);
  ASSERT_NE((*bridge).devicePort(), 0);
  WebSocket ws(io_);
  openWebSocket(ws, bridge);
  tcp::socket device(io_);
  ASSERT_FALSE(connect(device, (*bridge).devicePort()));
  sendMessage(ws, "A");
  EXPECT_EQ(readFromDevice(device, 1), "A");
  writeAll(device, "screen");
  EXPECT_EQ(readMessages(ws, 6), "screen");
}

// The device connects out once, when its user says so: a tab closed while it
// waited must not take that connection with it.
TEST_F(BridgeTest, ATabClosedWhileWaitingForTheDeviceLeavesTheConnectionToTheNext) {
  BridgeOptions options;
  options.device = {"127.0.0.1", 0};
  options.deviceConnectsOut = true;
  RunningBridge bridge(options);
  WebSocket gone(io_);
  openWebSocket(gone, bridge);
  sendMessage(gone, "A");
  std::optional<ErrorCode> closed;
  gone.async_close(websocket::close_code::normal, [&](const ErrorCode& error) { closed = error; });
  ASSERT_TRUE(runUntilSet(io_, closed));

  WebSocket next(io_);
  openWebSocket(next, bridge);
  sendMessage(next, "A");
  sendMessage(next, "C");
  tcp::socket device(io_);
  ASSERT_FALSE(connect(device, (*bridge).devicePort()));
  EXPECT_EQ(readFromDevice(device, 2), "AC") << "what the waiting tab sent, in order";
  writeAll(device, "screen");
  EXPECT_EQ(readMessages(next, 6), "screen");
}

std::string pageFile(const std::string& name) {
  std::ifstream in(std::string(LUMIVUE_PAGE_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(BridgeTest, ServesThePageWithItsTokenAndItsFilesByType) {
  RunningBridge bridge(toFakeDevice());
  const struct {
    std::string target;
    http::status status;
    const char* file;
    const char* type;
  } cases[] = {
      {std::string("/?token=") + kToken, http::status::ok, "index.html", "text/html; charset=utf-8"},
      {"/", http::status::forbidden, nullptr, nullptr},
      {"/?token=wrong", http::status::forbidden, nullptr, nullptr},
      {"/index.html", http::status::forbidden, nullptr, nullptr},
      {"/app.js", http::status::ok, "app.js", "text/javascript; charset=utf-8"},
      {"/frame_decoder.js", http::status::ok, "frame_decoder.js", "text/javascript; charset=utf-8"},
      {"/style.css", http::status::ok, "style.css", "text/css; charset=utf-8"},
      {"/missing.js", http::status::not_found, nullptr, nullptr},
      {"/../CMakeLists.txt", http::status::not_found, nullptr, nullptr},
      {"/ws?token=x", http::status::not_found, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const auto response = get(bridge, c.target);
    EXPECT_EQ(response.result(), c.status) << c.target;
    if (c.file == nullptr) continue;
    EXPECT_EQ(view(response[http::field::content_type]), c.type) << c.target;
    EXPECT_EQ(response.body(), pageFile(c.file)) << c.target;
  }
}

}  // namespace
}  // namespace lumivue::web
