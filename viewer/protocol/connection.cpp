#include "viewer/protocol/connection.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "viewer/protocol/byte_order.h"
#include "viewer/protocol/command_bytes.h"
#include "viewer/protocol/error.h"
#include "viewer/protocol/ipv4_address.h"
#include "viewer/protocol/request_encoding.h"

namespace lumivue::client {

namespace {

// Payloads are read in pieces so that a device announcing a large reply and
// then sending little costs no more memory than what actually arrived.
constexpr std::size_t kReceiveChunk = std::size_t{1} << 20;

// No real screen is deeper than this.
constexpr std::int32_t kMaxScreenBits = 32;

}  // namespace

Connection Connection::open(const HostPort& target, const ConnectionOptions& options) {
  const sockaddr_in address = resolveIPv4(target);
  try {
    return Connection(Socket::connectTo(address, options.replyTimeout), options);
  } catch (const ClientError& error) {
    throw ClientError(error.kind(), toString(target) + ": " + error.what());
  }
}

Connection::Connection(Socket socket, const ConnectionOptions& options)
    : socket_(std::move(socket)), options_(options) {
  if (!socket_.isOpen()) throw ClientError(ErrorKind::Broken, "no connected socket");
  socket_.setNoDelay();
}

Connection::Connection(Connection&& other) noexcept
    : socket_(std::move(other.socket_)),
      options_(std::move(other.options_)),
      usable_(other.usable_.load()),
      waitedForFirstReply_(other.waitedForFirstReply_) {}

Connection& Connection::operator=(Connection&& other) noexcept {
  socket_ = std::move(other.socket_);
  options_ = std::move(other.options_);
  usable_ = other.usable_.load();
  waitedForFirstReply_ = other.waitedForFirstReply_;
  return *this;
}

template <typename Exchange>
auto Connection::guarded(const char* what, Exchange exchange) {
  if (!usable_)
    throw ClientError(ErrorKind::Broken, std::string(what) + ": connection unusable after an earlier error");
  try {
    return exchange();
  } catch (const ClientError& error) {
    usable_ = false;
    throw ClientError(error.kind(), std::string(what) + ": " + error.what());
  }
}

void Connection::awaitFirstReply() {
  waitedForFirstReply_ = true;
  const std::chrono::milliseconds timeout = options_.replyTimeout;
  const std::chrono::milliseconds notice = options_.waitingNotice;
  const bool limited = timeout >= std::chrono::milliseconds{0};
  if (!options_.onWaiting || (limited && timeout <= notice)) return;
  if (waitReady(socket_.fd(), POLLIN, notice)) return;
  options_.onWaiting();
  // The time-out counts from the request, not from the notice.
  if (!waitReady(socket_.fd(), POLLIN, limited ? timeout - notice : kNoTimeout)) {
    throw ClientError(ErrorKind::TimedOut,
                      "no reply from the device within " + std::to_string(timeout.count()) + " ms");
  }
}

std::uint32_t Connection::receiveLe32() {
  if (!waitedForFirstReply_) awaitFirstReply();
  std::array<std::uint8_t, 4> bytes{};
  socket_.receiveExact(bytes, options_.replyTimeout);
  return loadLe32(bytes.data());
}

ScreenInfo Connection::screenInfo() {
  return guarded("screen info", [this] {
    socket_.sendAll(encodeScreenInfoRequest(), options_.replyTimeout);
    const std::uint32_t length = receiveLe32();
    if (length == 0) throw ClientError(ErrorKind::Protocol, "the device sent no screen information");
    if (length != kScreenInfoLength) {
      throw ClientError(ErrorKind::Protocol, "reply length " + std::to_string(length) + " instead of 12");
    }
    std::array<std::uint8_t, kScreenInfoLength> record{};
    socket_.receiveExact(record, options_.replyTimeout);
    const ScreenInfo info{loadLe32Signed(&record[0]), loadLe32Signed(&record[4]), loadLe32Signed(&record[8])};
    if (info.width <= 0 || info.width > kMaxFrameDimension || info.height <= 0 || info.height > kMaxFrameDimension ||
        info.bitsPerPixel <= 0 || info.bitsPerPixel > kMaxScreenBits) {
      throw ClientError(ErrorKind::Protocol, "implausible screen " + std::to_string(info.width) + "x" +
                                                 std::to_string(info.height) + " at " +
                                                 std::to_string(info.bitsPerPixel) + " bits");
    }
    return info;
  });
}

std::vector<std::uint8_t> Connection::requestFrame(const FrameRequest& request) {
  sendFrameRequest(request);
  return receiveFrameReply();
}

void Connection::sendInput(const InputEvent& event) {
  sendInputEvent(event);
  receiveInputAcknowledgement();
}

void Connection::sendFrameRequest(const FrameRequest& request) {
  guarded("frame request", [&] { socket_.sendAll(encodeFrameRequest(request), options_.replyTimeout); });
}

std::vector<std::uint8_t> Connection::receiveFrameReply() {
  return guarded("frame request", [&] {
    const std::uint32_t length = receiveLe32();
    if (length > options_.maxFrameReply) {
      throw ClientError(ErrorKind::Protocol, "reply length " + std::to_string(length) + " exceeds the limit of " +
                                                 std::to_string(options_.maxFrameReply) + " bytes");
    }
    std::vector<std::uint8_t> payload;
    payload.reserve(std::min<std::size_t>(length, kReceiveChunk));
    while (payload.size() < length) {
      const std::size_t start = payload.size();
      const std::size_t piece = std::min<std::size_t>(length - start, kReceiveChunk);
      payload.resize(start + piece);
      socket_.receiveExact(std::span(payload).subspan(start, piece), options_.replyTimeout);
    }
    return payload;
  });
}

void Connection::sendInputEvent(const InputEvent& event) {
  guarded("input event", [&] { socket_.sendAll(encodeInputEvent(event), options_.replyTimeout); });
}

void Connection::receiveInputAcknowledgement() {
  guarded("input event", [&] {
    const std::uint32_t reply = receiveLe32();
    if (reply != kInputAcknowledgement) {
      throw ClientError(ErrorKind::Protocol, "acknowledgement " + std::to_string(reply) + " instead of 1");
    }
  });
}

}  // namespace lumivue::client
