#include "viewer/app/run_view.h"

#include <iostream>
#include <optional>
#include <utility>

#include "viewer/app/device_connection.h"
#include "viewer/protocol/connection.h"
#include "viewer/protocol/listener.h"
#include "viewer/session/status_line.h"
#include "viewer/window/sdl_video.h"
#include "viewer/window/viewer_session.h"

namespace lumivue::viewer {

void runView(const ViewCommand& command, std::ostream& out) {
  // A missing display shows before the device is bothered.
  const SdlVideo video;
  std::optional<client::Connection> connection;
  SessionSettings settings{command.feed, command.scale, {}, command.viewOnly};
  if (command.listen) {
    client::Listener listener = client::Listener::open(command.address);
    out << "waiting for the device on " << command.address.host << ':' << listener.port() << std::endl;
    client::Socket socket = listener.acceptOne();
    settings.deviceName = socket.peerAddress();
    // The device that connected out is serving this viewer: a slow first
    // reply means something else, and the notice would mislead.
    connection.emplace(std::move(socket), client::ConnectionOptions{command.timeout});
  } else {
    connection.emplace(connectToDevice(command.address, command.timeout, std::cerr));
    settings.deviceName = client::toString(command.address);
  }
  const client::ScreenInfo screen = connection->screenInfo();
  out << "connected to " << settings.deviceName << ": " << screen.width << 'x' << screen.height << " at "
      << screen.bitsPerPixel << " bits per pixel, viewing at " << describeDepth(command.feed.depth) << std::endl;
  ViewerSession session(video, std::move(*connection), screen, settings);
  session.run();
}

}  // namespace lumivue::viewer
