#include "viewer/app/device_connection.h"

namespace lumivue::viewer {

client::Connection connectToDevice(const client::HostPort& target, std::chrono::milliseconds timeout,
                                   std::ostream& notices) {
  client::ConnectionOptions options;
  options.replyTimeout = timeout;
  options.onWaiting = [&notices] { notices << "lumivue-viewer: " << kWaitingNotice << std::endl; };
  return client::Connection::open(target, options);
}

}  // namespace lumivue::viewer
