// Delivers the device's injected key and pointer events to windows, as a
// person's input would arrive: on the thread that owns the screen's windows.
#pragma once

#include <vector>

#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"

namespace device::detail {

// Runs on the owning thread for each event taken off its queue; returns the
// window messages the event becomes, in order, to be handled before anything
// queued after it.
std::vector<Message> routeInput(const input::InjectedEvent& event);
// Packs an event into a queued message and back.
Message inputMessage(const input::InjectedEvent& event);
bool isInputMessage(const Message& message);
input::InjectedEvent inputEventOf(const Message& message);

}  // namespace device::detail
