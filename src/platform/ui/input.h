// Key and pointer injection into the device's input stream.
//
// Injected events go to the input sink: the window system in a running
// device, a recorder in tests. Without a sink they are dropped, as on a device
// whose display is not running.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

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

// Typed characters, for a consumer that types them itself (an X display)
// rather than having them pasted through the device's clipboard.
using CharacterSink = std::function<void(char16_t)>;
// Installs that consumer; returns the previous one.
CharacterSink setCharacterSink(CharacterSink sink);
// Hands each character of `text` to it in turn; false, with nothing done,
// when there is none.
bool typeCharacters(std::u16string_view text);

// Whether the viewer works something other than the device's windows (an X
// display served in the screen's place): events addressed to the window under
// a point then go in as pointer events at that point.
void setWindowEventsAsPointer(bool asPointer);
bool windowEventsAsPointer();

// Waits, at most the given time, until the consumer has handled every event
// delivered to it so far; false when the time ran out first.
using InputBarrier = std::function<bool(std::chrono::milliseconds)>;
InputBarrier setInputBarrier(InputBarrier barrier);

// Returns once every event injected so far has been handled (at once when
// nothing consumes them, as with a recording sink), or after `timeout`,
// returning false: a busy or stuck consumer never holds the caller longer.
bool waitUntilInputHandled(std::chrono::milliseconds timeout);

}  // namespace device::input
