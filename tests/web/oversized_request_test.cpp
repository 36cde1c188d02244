// A request larger than the bridge takes is answered as an HTTP server
// answers it, and the connection then closes.
#include <optional>
#include <string>

#include "web/bridge_fixture.h"

namespace lumivue::web {
namespace {

using namespace testing;

std::string chunked(std::size_t chunks, std::size_t size) {
  std::string body;
  for (std::size_t i = 0; i < chunks; ++i) body += std::to_string(size) + "\r\n" + std::string(size, 'b') + "\r\n";
  return body + "0\r\n\r\n";
}

TEST_F(BridgeTest, ARequestTooLargeIsAnsweredBeforeTheConnectionCloses) {
  RunningBridge bridge(toFakeDevice());
  const std::string get = std::string("GET /?token=") + kToken + " HTTP/1.1\r\nHost: " + bridge.host() + "\r\n";
  const std::string post = "POST / HTTP/1.1\r\nHost: " + bridge.host() + "\r\n";
  std::string manyHeaders;
  for (int i = 0; i < 10000; ++i) manyHeaders += "X-Field-" + std::to_string(i) + ": v\r\n";
  const struct {
    const char* what;
    std::string request;
    http::status status;
  } cases[] = {
      {"a header value too long", get + "X-Long: " + std::string(64 * 1024, 'a') + "\r\n\r\n",
       http::status::request_header_fields_too_large},
      {"10,000 headers", get + manyHeaders + "\r\n", http::status::request_header_fields_too_large},
      {"a body too large", post + "Content-Length: 1000000\r\n\r\n" + std::string(1000000, 'b'),
       http::status::payload_too_large},
      {"a chunked body too large", post + "Transfer-Encoding: chunked\r\n\r\n" + chunked(16, 64 * 1024),
       http::status::payload_too_large},
  };
  for (const auto& c : cases) {
    tcp::socket socket(io_);
    ASSERT_FALSE(connect(socket, bridge.port())) << c.what;
    // The answer may come while the request is still being sent.
    std::optional<ErrorCode> written;
    asio::async_write(socket, asio::buffer(c.request), [&](const ErrorCode& error, std::size_t) { written = error; });
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    std::optional<ErrorCode> read;
    http::async_read(socket, buffer, response, [&](const ErrorCode& error, std::size_t) { read = error; });
    ASSERT_TRUE(runUntilSet(io_, read)) << c.what;
    ASSERT_FALSE(*read) << c.what << ": " << read->message();
    EXPECT_EQ(response.result(), c.status) << c.what;
    EXPECT_FALSE(response.keep_alive()) << c.what;

    char byte = 0;
    std::optional<ErrorCode> after;
    socket.async_read_some(asio::buffer(&byte, 1), [&](const ErrorCode& error, std::size_t) { after = error; });
    ASSERT_TRUE(runUntilSet(io_, after)) << c.what;
    EXPECT_EQ(*after, asio::error::eof) << c.what;
    // The write ends before its socket goes, so that it cannot go on into the next case's.
    socket.close();
    ASSERT_TRUE(runUntilSet(io_, written)) << c.what;
  }
}

}  // namespace
}  // namespace lumivue::web
