#include "app/connect_target.h"

#include <cstring>
#include <string>

#include "platform/core/text_conversion.h"

int MakeConnectTarget(const CString& text, char* target, int capacity) {
  // Worst case four bytes a character, and room for the terminator.
  std::string converted(static_cast<std::size_t>(text.GetLength()) * 4 + 1, '\0');
  if (!text.IsEmpty() && device::wideToMultiByte(text, converted.data(), static_cast<int>(converted.size())) == 0) {
    return TARGET_NOT_TEXT;
  }
  converted.resize(std::strlen(converted.c_str()));
  // A colon in the first place starts no port: the host would be empty.
  if (text.Find(u':') <= 0) {
    const std::string port = std::to_string(DEFAULT_VIEWER_PORT);
    converted.push_back(':');
    converted.append(port);
  }
  if (converted.size() + 1 > static_cast<std::size_t>(capacity)) return TARGET_TOO_LONG;
  std::memcpy(target, converted.c_str(), converted.size() + 1);
  return TARGET_OK;
}
