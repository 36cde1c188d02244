// What every served connection gets, however it was made: limits that
// keep one stuck or vanished peer from holding the device.
#pragma once

#include "platform/net/socket.h"

// A reply the peer does not take within the device's send time-out ends the
// connection, and keep-alive probes notice a peer that is gone.
void ApplyConnectionLimits(device::net::Socket& socket);
