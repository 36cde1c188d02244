#include "viewer/web/input_gate.h"

#include <algorithm>

namespace lumivue::web {

namespace {

constexpr char kScreenFrame = 'B';
constexpr char kInputEvent = 'C';

}  // namespace

bool InputGate::admits(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size() && reading_ != Reading::refused; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    switch (reading_) {
      case Reading::command:
        // "A" and any byte the device does not know are a command of their own.
        if (bytes[i] == kInputEvent) reading_ = Reading::refused;
        if (bytes[i] == kScreenFrame) {
          reading_ = Reading::frameLength;
          lengthBytes_ = 0;
          length_ = 0;
        }
        break;
      case Reading::frameLength:
        length_ |= static_cast<std::uint32_t>(byte) << (8 * lengthBytes_);
        if (++lengthBytes_ == 4) {
          bodyLeft_ = length_;
          reading_ = bodyLeft_ == 0 ? Reading::command : Reading::frameBody;
        }
        break;
      case Reading::frameBody: {
        const std::size_t skipped = std::min<std::size_t>(bodyLeft_, bytes.size() - i);
        bodyLeft_ -= static_cast<std::uint32_t>(skipped);
        i += skipped - 1;
        if (bodyLeft_ == 0) reading_ = Reading::command;
        break;
      }
      case Reading::refused: break;
    }
  }
  return reading_ != Reading::refused;
}

}  // namespace lumivue::web
