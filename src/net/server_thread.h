// The listening worker: accepts one viewer at a time on the device's listen
// port and serves it until it goes away (or, idle, gives way to a viewer that
// waits), reporting each state to the main window with WM_WORKER_STATE.
#pragma once

#include <cstdint>

// Thread routine; the parameter is the device::Backend served, which must
// outlive the thread. Returns 0.
std::uint32_t ServerThread(void* parameter);
