// Key and pointer injection into the device's own input stream.
//
// Injected events go to the input sink: the window system in a running
// device (it installs itself), a recorder in tests. Without a sink they are
// dropped, as on a device whose display is not running. What a viewer sends
// goes to the backend it is served (served_input.h), which is this stream
// only when the device serves itself.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace device::input {

inline constexpr std::uint32_t KEYEVENTF_KEYUP = 0x0002;

inline constexpr std::uint32_t MOUSEEVENTF_MOVE = 0x0001;
inline constexpr std::uint32_t MOUSEEVENTF_LEFTDOWN = 0x0002;
inline constexpr std::uint32_t MOUSEEVENTF_LEFTUP = 0x0004;
inline constexpr std::uint32_t MOUSEEVENTF_ABSOLUTE = 0x8000;

struct InjectedEvent {
  enum class Kind { Key, Mouse };
  Kind kind = Kind::Key;
  std::uint32_t flags = 0;
  std::uint8_t virtualKey = 0;  // keys
  std::int32_t x = 0;           // mouse: absolute 0..65535 with MOUSEEVENTF_ABSOLUTE, else relative
  std::int32_t y = 0;

  friend bool operator==(const InjectedEvent&, const InjectedEvent&) = default;
};

void keyEvent(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags, std::uintptr_t extraInfo);
void mouseEvent(std::uint32_t flags, std::int32_t x, std::int32_t y, std::uint32_t data, std::uintptr_t extraInfo);

using InputSink = std::function<void(const InjectedEvent&)>;

// Installs the consumer of injected events; returns the previous one.
InputSink setInputSink(InputSink sink);

// Waits, at most the given time, until the consumer has handled every event
// delivered to it so far; false when the time ran out first.
using InputBarrier = std::function<bool(std::chrono::milliseconds)>;
InputBarrier setInputBarrier(InputBarrier barrier);

// Returns once every event injected so far has been handled (at once when
// nothing consumes them, as with a recording sink), or after `timeout`,
// returning false: a busy or stuck consumer never holds the caller longer.
bool waitUntilInputHandled(std::chrono::milliseconds timeout);

}  // namespace device::input
