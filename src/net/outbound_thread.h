// The outbound road: the device connects to a viewer that listens, serves it
// like the listening worker does, and hides the main window meanwhile.
#pragma once

#include <cstdint>

#include "platform/net/socket.h"

// Connects to `target`, "host:port" in the ANSI code page, and switches off
// send coalescing. An invalid socket after any failure, with nothing left open.
device::net::Socket ConnectToClient(const char* target);

// Thread routine; the parameter is the target text (the main dialog passes
// g_szTarget). Reports OUTBOUND_CONNECTED and OUTBOUND_ENDED to the main
// window. Returns 0.
std::uint32_t OutboundThread(void* parameter);
