// What the browser page's bridge adds to a round trip: the same requests to
// the device's listening worker in this process, over a TCP connection on
// 127.0.0.1 straight to the device, and through `lumivue-viewer web`'s bridge
// (WebBridge in this process, on a thread of its own) from a Beast WebSocket
// client, as the page makes them. The client in both is this thread with
// blocking Asio calls, so the difference between the two is the bridge: the
// WebSocket framing and masking, the second loopback hop and the bridge's
// thread waking twice per round trip. Timed by the wall clock; every reply is
// checked.
#include <benchmark/benchmark.h>

#include <array>
#include <boost/asio/buffer.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/websocket.hpp>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "loopback_server.h"
#include "paint_screen_like.h"
#include "viewer/protocol/frame_request.h"
#include "viewer/protocol/request_encoding.h"
#include "viewer/web/web_bridge.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Bytes = std::vector<std::uint8_t>;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kBits = 32;
constexpr const char* kToken = "0123456789abcdef0123456789abcdef";

std::uint32_t le32(const std::string& bytes) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]);
  return value;
}

// Straight to the device.
class DirectClient {
 public:
  DirectClient(asio::io_context& io, std::uint16_t port) : socket_(io) {
    socket_.connect({asio::ip::make_address("127.0.0.1"), port});
    socket_.set_option(tcp::no_delay(true));
  }
  void send(const Bytes& bytes) { asio::write(socket_, asio::buffer(bytes)); }
  std::string receive(std::size_t length) {
    std::string bytes(length, '\0');
    asio::read(socket_, asio::buffer(bytes));
    return bytes;
  }

 private:
  tcp::socket socket_;
};

// Through the bridge, as the page: one binary message per request, replies
// in whatever messages the bridge relays them.
class BridgeClient {
 public:
  BridgeClient(asio::io_context& io, std::uint16_t port) : ws_(io) {
    ws_.next_layer().connect({asio::ip::make_address("127.0.0.1"), port});
    ws_.next_layer().set_option(tcp::no_delay(true));
    const std::string host = "127.0.0.1:" + std::to_string(port);
    ws_.set_option(websocket::stream_base::decorator(
        [host](websocket::request_type& request) { request.set(beast::http::field::origin, "http://" + host); }));
    ws_.handshake(host, std::string("/ws?token=") + kToken);
    ws_.binary(true);
  }
  void send(const Bytes& bytes) { ws_.write(asio::buffer(bytes)); }
  std::string receive(std::size_t length) {
    while (pending_.size() < length) {
      beast::flat_buffer buffer;
      ws_.read(buffer);
      pending_ += beast::buffers_to_string(buffer.data());
    }
    std::string bytes = pending_.substr(0, length);
    pending_.erase(0, length);
    return bytes;
  }

 private:
  websocket::stream<tcp::socket> ws_;
  std::string pending_;
};

// The bridge to the device at `devicePort`, serving on a thread of its own.
class RunningBridge {
 public:
  explicit RunningBridge(std::uint16_t devicePort) : bridge_(optionsFor(devicePort)) {
    thread_ = std::thread([this] { bridge_.run(); });
  }
  ~RunningBridge() {
    bridge_.stop();
    thread_.join();
  }
  std::uint16_t port() const { return bridge_.httpPort(); }

 private:
  static lumivue::web::BridgeOptions optionsFor(std::uint16_t devicePort) {
    lumivue::web::BridgeOptions options;
    options.http = {"127.0.0.1", 0};
    options.device = {"127.0.0.1", devicePort};
    options.token = kToken;
    return options;
  }
  lumivue::web::WebBridge bridge_;
  std::thread thread_;
};

enum class Request { ScreenInfo, UnchangedDelta, ReplyJustOver4K };

// A reply just over 4 KiB: what a small change on a large screen costs, and
// the size at which a bridge that cuts messages into 4,096-byte frames sends
// a short last piece that can wait for the browser's delayed acknowledgement.
constexpr std::uint32_t kJustOver4K = 4200;

// A device that answers every frame request with kJustOver4K bytes, so that
// the reply's size does not depend on what a screen holds.
class FixedReplyDevice {
 public:
  FixedReplyDevice() : acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}), peer_(io_) {
    for (int i = 0; i < 4; ++i)
      reply_[static_cast<std::size_t>(i)] = static_cast<char>((kJustOver4K >> (8 * i)) & 0xff);
    acceptor_.async_accept(peer_, [this](const boost::system::error_code& error) {
      if (error) return;
      peer_.set_option(tcp::no_delay(true));
      answer();
    });
    thread_ = std::thread([this] { io_.run(); });
  }
  ~FixedReplyDevice() {
    io_.stop();
    thread_.join();
  }
  std::uint16_t port() const { return acceptor_.local_endpoint().port(); }

 private:
  void answer() {
    asio::async_read(peer_, asio::buffer(request_), [this](const boost::system::error_code& error, std::size_t) {
      if (error) return;
      asio::async_write(peer_, asio::buffer(reply_), [this](const boost::system::error_code& writeError, std::size_t) {
        if (!writeError) answer();
      });
    });
  }

  asio::io_context io_;
  tcp::acceptor acceptor_;
  tcp::socket peer_;
  std::array<char, 17> request_{};  // "B" and its 16 bytes
  std::string reply_ = std::string(4 + kJustOver4K, '\x5a');
  std::thread thread_;
};

template <typename Client>
void RoundTrips(benchmark::State& state, Client& client, Request request) {
  if (request == Request::ScreenInfo) {
    const Bytes screenInfo = lumivue::client::encodeScreenInfoRequest();
    for (auto _ : state) {
      client.send(screenInfo);
      const std::string reply = client.receive(16);
      if (le32(reply) != 12 || le32(reply.substr(4)) != kWidth)
        throw std::runtime_error("not the screen's information");
    }
    return;
  }
  if (request == Request::ReplyJustOver4K) {
    const Bytes frame = lumivue::client::encodeFrameRequest({kBits, 0, 1, 1, 0});
    for (auto _ : state) {
      client.send(frame);
      if (le32(client.receive(4)) != kJustOver4K) throw std::runtime_error("not the device's reply");
      client.receive(kJustOver4K);
    }
    return;
  }
  // A new reference first, as a viewer on a new connection asks.
  client.send(lumivue::client::encodeFrameRequest({kBits, 0, 1, 1, 1}));
  const std::uint32_t referenceLength = le32(client.receive(4));
  if (referenceLength == 0) throw std::runtime_error("the device sent no reference frame");
  client.receive(referenceLength);
  const Bytes delta = lumivue::client::encodeFrameRequest({kBits, 0, 1, 1, 0});
  for (auto _ : state) {
    client.send(delta);
    if (le32(client.receive(4)) != 0) throw std::runtime_error("an unchanged screen was answered with data");
  }
}

const char* Described(Request request) {
  switch (request) {
    case Request::ScreenInfo: return "\"A\"";
    case Request::UnchangedDelta: return "unchanged compressed delta";
    case Request::ReplyJustOver4K: return "a 4,200-byte reply";
  }
  return "";
}

// args: through the bridge (0 or 1), the request (0 "A", 1 an unchanged
// compressed delta, 2 a reply just over 4 KiB from a device of the benchmark's own).
void BM_WebBridgeRoundTrip(benchmark::State& state) {
  const bool throughBridge = state.range(0) != 0;
  const auto request = static_cast<Request>(state.range(1));
  std::optional<FixedReplyDevice> fixed;
  bench::LoopbackServer server;
  std::uint16_t devicePort = 0;
  if (request == Request::ReplyJustOver4K) {
    devicePort = fixed.emplace().port();
  } else {
    bench::PaintScreenLike(kWidth, kHeight, kBits);
    std::string error;
    if (!server.start(error, /*connectViewer=*/false)) {
      state.SkipWithError(error.c_str());
      return;
    }
    devicePort = server.port();
  }
  try {
    asio::io_context io;
    if (throughBridge) {
      RunningBridge bridge(devicePort);
      BridgeClient client(io, bridge.port());
      RoundTrips(state, client, request);
    } else {
      DirectClient client(io, devicePort);
      RoundTrips(state, client, request);
    }
  } catch (const std::exception& failure) {
    state.SkipWithError(failure.what());
  }
  state.SetLabel(std::string(throughBridge ? "through the bridge" : "direct") + ", " + Described(request));
}
BENCHMARK(BM_WebBridgeRoundTrip)
    ->ArgNames({"bridge", "request"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 2})
    ->Args({1, 2})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
