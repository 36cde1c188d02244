#include "viewer/app/run_info.h"

#include "viewer/protocol/connection.h"

namespace lumivue::viewer {

void runInfo(const InfoCommand& command, std::ostream& out) {
  client::Connection connection = client::Connection::open(command.target, {command.timeout});
  const client::ScreenInfo info = connection.screenInfo();
  out << info.width << 'x' << info.height << " at " << info.bitsPerPixel << " bits per pixel\n";
}

}  // namespace lumivue::viewer
