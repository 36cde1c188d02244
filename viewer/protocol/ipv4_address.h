// Turning a host name or dotted address into an IPv4 socket address; the device
// speaks IPv4 only.
#pragma once

#include <netinet/in.h>

#include "viewer/protocol/host_port.h"

namespace lumivue::client {

// Throws ClientError(BadAddress) when the host has no IPv4 address.
sockaddr_in resolveIPv4(const HostPort& target);

}  // namespace lumivue::client
