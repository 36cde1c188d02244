// What keeps input from the device when the bridge is view-only: it follows
// the browser's byte stream as the device reads it (a one-byte command;
// a screen request's 4-byte length and body; an input event's 20 bytes)
// and tells where an input event begins, across message boundaries and
// through frame requests whose bodies hold the same byte.
#pragma once

#include <cstdint>
#include <string_view>

namespace lumivue::web {

class InputGate {
 public:
  // False when `bytes`, the next part of the stream, begins an input event;
  // none of them may then reach the device, nor anything after them.
  bool admits(std::string_view bytes);

 private:
  enum class Reading { command, frameLength, frameBody, refused };
  Reading reading_ = Reading::command;
  int lengthBytes_ = 0;         // of the frame request's length, read so far
  std::uint32_t length_ = 0;    // little-endian, as it travels
  std::uint32_t bodyLeft_ = 0;  // of the frame request's body
};

}  // namespace lumivue::web
