// The bridge between a browser's WebSocket and the device, on loopback: a
// Beast client plays the browser and a listener in the test the device.
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/wait_for.h"
#include "web/bridge_fixture.h"

namespace lumivue::web {
namespace {

using namespace testing;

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

// A reply cut into frames whose last piece is short waits for the browser's
// delayed acknowledgement; each piece the device sends goes whole.
TEST_F(BridgeTest, EachReadFromTheDeviceGoesAsOneUnfragmentedFrame) {
  RunningBridge bridge(toFakeDevice());
  WebSocket ws(io_);
  openWebSocket(ws, bridge);
  tcp::socket device = acceptDevice();
  sendMessage(ws, "A");
  EXPECT_EQ(readFromDevice(device, 1), "A");

  const std::string reply = bytePattern(4200);  // just over 4 KiB
  writeAll(device, reply);
  // The frames as they come on the wire: FIN and opcode, then the length.
  std::string payload;
  while (payload.size() < reply.size()) {
    std::string header = readFromDevice(ws.next_layer(), 2);
    const auto first = static_cast<std::uint8_t>(header[0]);
    const auto second = static_cast<std::uint8_t>(header[1]);
    ASSERT_EQ(first, 0x82) << "a binary frame that ends its message, not a fragment";
    ASSERT_EQ(second & 0x80, 0) << "a server's frames are not masked";
    std::size_t length = second & 0x7f;
    ASSERT_NE(length, 127u);
    if (length == 126) {
      const std::string extended = readFromDevice(ws.next_layer(), 2);
      length = (static_cast<std::size_t>(static_cast<std::uint8_t>(extended[0])) << 8) |
               static_cast<std::uint8_t>(extended[1]);
    }
    ASSERT_LE(payload.size() + length, reply.size());
    payload += readFromDevice(ws.next_layer(), length);
  }
  EXPECT_EQ(payload, reply);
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

// A view-only bridge passes screen requests, even those whose bytes look like
// an input event, and ends the WebSocket at the first input event: the
// device sees none of the message that holds it.
TEST_F(BridgeTest, ViewOnlyPassesScreenRequestsAndNoInput) {
  BridgeOptions options = toFakeDevice();
  options.viewOnly = true;
  RunningBridge bridge(options);
  EXPECT_EQ((*bridge).pageAddress(), bridge.origin() + "/?token=" + kToken + "&device=127.0.0.1:" +
                                         std::to_string(device_.local_endpoint().port()) + "&view=only");
  WebSocket ws(io_);
  openWebSocket(ws, bridge);
  tcp::socket device = acceptDevice();

  const std::string frameRequest(
      "B\x14\0\0\0"
      "CCCCCCCCCCCCCCCCCCCC",
      25);
  const std::vector<std::string> passing = {"A", frameRequest.substr(0, 3), frameRequest.substr(3), "A"};
  std::string passed;
  for (const std::string& message : passing) {
    sendMessage(ws, message);
    passed += message;
  }
  EXPECT_EQ(readFromDevice(device, passed.size()), passed);

  const std::string inputEvent("C\x01\x01\0\0\x41\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 21);
  sendMessage(ws, "A" + inputEvent);
  EXPECT_EQ(nextReadError(ws), websocket::error::closed);
  EXPECT_EQ(ws.reason().code, websocket::close_code::policy_error);
  EXPECT_EQ(view(ws.reason().reason), "view only: the bridge relays no input to the device");
  char byte = 0;
  std::optional<ErrorCode> read;
  device.async_read_some(asio::buffer(&byte, 1), [&](const ErrorCode& error, std::size_t) { read = error; });
  ASSERT_TRUE(runUntilSet(io_, read));
  EXPECT_EQ(*read, asio::error::eof) << "the device got a byte of the refused message";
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

// With --listen a tab waits for the device without limit; one that closes
// meanwhile, with a close frame or without a word, gives back its connection
// and what it sent at once, and the tab that stays is served when the device comes.
TEST_F(BridgeTest, TabsClosedWhileTheDeviceIsAwaitedAreLetGoAtOnce) {
  BridgeOptions options;
  options.device = {"127.0.0.1", 0};
  options.deviceConnectsOut = true;
  RunningBridge bridge(options);
  WebSocket stays(io_);
  openWebSocket(stays, bridge);
  sendMessage(stays, "A");
  const std::size_t before = openDescriptors();

  const std::string chunk = bytePattern(60 * 1024);
  for (int i = 0; i < 20; ++i) {
    WebSocket tab(io_);
    openWebSocket(tab, bridge);
    for (int k = 0; k < 4; ++k) sendMessage(tab, chunk);
    if (i % 2 == 0) {
      std::optional<ErrorCode> closed;
      tab.async_close(websocket::close_code::normal, [&](const ErrorCode& error) { closed = error; });
      ASSERT_TRUE(runUntilSet(io_, closed));
    } else {
      tab.next_layer().close();
    }
  }
  EXPECT_TRUE(test_support::WaitFor([&] { return openDescriptors() <= before; }))
      << openDescriptors() << " descriptors open, " << before << " before the tabs came";

  tcp::socket device(io_);
  ASSERT_FALSE(connect(device, (*bridge).devicePort()));
  EXPECT_EQ(readFromDevice(device, 1), "A");
  writeAll(device, "screen");
  EXPECT_EQ(readMessages(stays, 6), "screen");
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
