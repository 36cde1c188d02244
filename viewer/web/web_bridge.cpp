#include "viewer/web/web_bridge.h"

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/system/system_error.hpp>
#include <chrono>
#include <utility>

#include "viewer/web/access_check.h"
#include "viewer/web/bridge_error.h"
#include "viewer/web/device_link.h"
#include "viewer/web/http_session.h"
#include "viewer/web/idle_sessions.h"

namespace lumivue::web {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// An accept that fails for want of resources is tried again after a pause
// that grows while it keeps failing: retrying at once would spin, since the
// waiting connection keeps the listener ready.
constexpr std::chrono::milliseconds kFirstAcceptPause{50};
constexpr std::chrono::milliseconds kLongestAcceptPause{1000};

tcp::endpoint endpointOf(const Endpoint& where, const char* what) {
  boost::system::error_code error;
  const asio::ip::address address = asio::ip::make_address(where.host, error);
  if (error) throw BridgeError(std::string(what) + ": \"" + where.host + "\" is not an IP address");
  return {address, where.port};
}

}  // namespace

struct WebBridge::State {
  asio::io_context io{1};
  tcp::acceptor http{io};
  asio::steady_timer acceptPause{io};
  std::chrono::milliseconds nextPause = kFirstAcceptPause;
  std::shared_ptr<IdleSessions> idle = std::make_shared<IdleSessions>();
  std::shared_ptr<DeviceLink> device;
  std::string token;
  std::string httpHost;
  bool viewOnly = false;
  std::string deviceAddress;  // for the page to name; empty when the device connects out

  void accept() {
    http.async_accept(io, [this](const boost::system::error_code& error, tcp::socket socket) {
      if (error == asio::error::operation_aborted) return;
      if (!error) {
        nextPause = kFirstAcceptPause;
        std::make_shared<HttpSession>(std::move(socket), token, device, idle, viewOnly)->start();
        return accept();
      }
      // A connection that went before it was taken leaves nothing to wait for.
      if (error == asio::error::connection_aborted) return accept();
      // Out of descriptors (at the limit the system says so even when no
      // connection waits), the connection that has waited longest for its
      // request makes room: for the new one, which may be a browser, or for a
      // tab's connection to the device.
      if (outOfDescriptors(error) && idle->shedOldest()) return accept();
      acceptPause.expires_after(nextPause);
      nextPause = std::min(nextPause * 2, kLongestAcceptPause);
      acceptPause.async_wait([this](const boost::system::error_code& waitError) {
        if (!waitError) accept();
      });
    });
  }
};

WebBridge::WebBridge(const BridgeOptions& options) : state_(std::make_unique<State>()) {
  State& state = *state_;
  state.token = options.token.empty() ? makeAccessToken() : options.token;
  state.httpHost = options.http.host;
  state.viewOnly = options.viewOnly;
  if (!options.deviceConnectsOut) state.deviceAddress = options.device.host + ":" + std::to_string(options.device.port);
  const tcp::endpoint httpEndpoint = endpointOf(options.http, "page address");
  try {
    state.http.open(httpEndpoint.protocol());
    state.http.set_option(tcp::acceptor::reuse_address(true));
    state.http.bind(httpEndpoint);
    state.http.listen();
  } catch (const boost::system::system_error& error) {
    throw BridgeError("cannot serve the page on " + options.http.host + ":" + std::to_string(options.http.port) + ": " +
                      error.code().message());
  }
  if (options.deviceConnectsOut) {
    const tcp::endpoint deviceEndpoint = endpointOf(options.device, "device address");
    try {
      state.device = std::make_shared<DeviceLink>(state.io, deviceEndpoint, options.deviceTimeout);
    } catch (const boost::system::system_error& error) {
      throw BridgeError("cannot listen for the device on " + options.device.host + ":" +
                        std::to_string(options.device.port) + ": " + error.code().message());
    }
  } else {
    state.device =
        std::make_shared<DeviceLink>(state.io, options.device.host, options.device.port, options.deviceTimeout);
  }
  state.accept();
}

WebBridge::~WebBridge() = default;

std::uint16_t WebBridge::httpPort() const { return state_->http.local_endpoint().port(); }

std::uint16_t WebBridge::devicePort() const { return state_->device->listeningPort(); }

const std::string& WebBridge::token() const { return state_->token; }

std::string WebBridge::pageAddress() const {
  std::string address = "http://" + state_->httpHost + ":" + std::to_string(httpPort()) + "/?token=" + state_->token;
  // The page names the device in its title.
  if (!state_->deviceAddress.empty()) address += "&device=" + state_->deviceAddress;
  // The page learns from its address that it is to send no input; the relay enforces it.
  if (state_->viewOnly) address += "&view=only";
  return address;
}

void WebBridge::run() { state_->io.run(); }

void WebBridge::stop() { state_->io.stop(); }

}  // namespace lumivue::web
