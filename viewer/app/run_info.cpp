#include "viewer/app/run_info.h"

#include <iostream>

#include "viewer/app/device_connection.h"

namespace lumivue::viewer {

void runInfo(const InfoCommand& command, std::ostream& out) {
  client::Connection connection = connectToDevice(command.target, command.timeout, std::cerr);
  const client::ScreenInfo info = connection.screenInfo();
  out << info.width << 'x' << info.height << " at " << info.bitsPerPixel << " bits per pixel\n";
}

}  // namespace lumivue::viewer
