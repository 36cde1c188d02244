// Connecting out: the device connects to a viewer that listens and serves
// it like the listening worker does, telling its reporter what a person is to
// see meanwhile.
#pragma once

#include <cstdint>

#include "net/outbound_reporter.h"
#include "platform/net/socket.h"
#include "platform/ui/backend.h"

// What the outbound thread is started with; it must outlive the thread.
struct OutboundRequest {
  const char* target = nullptr;          // "host:port" in the ANSI code page
  OutboundReporter* reporter = nullptr;  // never null
  device::Backend* backend = nullptr;    // what is served; never null
};

// Connects to `target`, "host:port" in the ANSI code page, and switches off
// send coalescing. An invalid socket after any failure, with nothing left
// open; a refused switch is told to `reporter` first. `timedOut` says whether
// the viewer left the attempt unanswered for the device's connect time-out.
device::net::Socket ConnectToClient(const char* target, OutboundReporter& reporter, bool& timedOut);

// Thread routine; the parameter is an OutboundRequest, whose target the main
// dialog points at g_szTarget. Reports OUTBOUND_CONNECTED and OUTBOUND_ENDED
// to the main window; the status text at the end is empty, or says that the
// viewer did not answer. Returns 0.
std::uint32_t OutboundThread(void* parameter);
