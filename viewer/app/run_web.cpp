#include "viewer/app/run_web.h"

#include "viewer/protocol/host_port.h"
#include "viewer/web/web_bridge.h"

namespace lumivue::viewer {

void runWeb(const WebCommand& command, std::ostream& out) {
  web::BridgeOptions options;
  options.http = {command.http.host, command.http.port};
  options.device = {command.device.host, command.device.port};
  options.deviceConnectsOut = command.listen;
  options.deviceTimeout = command.timeout;
  options.viewOnly = command.viewOnly;
  web::WebBridge bridge(options);
  if (command.listen) out << "waiting for the device on " << command.device.host << ":" << bridge.devicePort() << "\n";
  out << "open " << bridge.pageAddress() << "\n" << std::flush;
  bridge.run();
}

}  // namespace lumivue::viewer
