#include "viewer/app/argument_list.h"

#include <charconv>
#include <string>

#include "viewer/app/usage_error.h"
#include "viewer/protocol/error.h"

namespace lumivue::viewer {

std::string_view ArgumentList::take() {
  if (done()) throw UsageError("an argument is missing");
  std::string_view argument = arguments_[next_++];
  if (!wordsOnly_ && argument == "--") {
    wordsOnly_ = true;
    return take();
  }
  return argument;
}

bool ArgumentList::isOption(std::string_view argument) const {
  // After "--" was taken, nothing is an option any more; "--" itself never reaches here.
  return !wordsOnly_ && argument.starts_with("--");
}

std::string_view ArgumentList::valueOf(std::string_view option) {
  if (done()) throw UsageError(std::string(option) + " needs a value");
  return arguments_[next_++];
}

std::int64_t parseNumber(std::string_view what, std::string_view text, std::int64_t low, std::int64_t high) {
  const bool hex = text.starts_with("0x") || text.starts_with("0X");
  const std::string_view digits = hex ? text.substr(2) : text;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
  if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) {
    throw UsageError(std::string(what) + " needs a number, not \"" + std::string(text) + "\"");
  }
  if (value < low || value > high) {
    throw UsageError(std::string(what) + " must be from " + std::to_string(low) + " to " + std::to_string(high) +
                     ", not " + std::string(text));
  }
  return value;
}

client::HostPort parseLocalAddress(std::string_view text) {
  try {
    return client::parseHostPort(text);
  } catch (const client::ClientError& error) {
    throw UsageError(error.what());
  }
}

client::HostPort parseTarget(std::string_view text) {
  const client::HostPort target = parseLocalAddress(text);
  if (target.port == 0) {
    throw UsageError("port 0 in \"" + std::string(text) + "\": a device listens on a port from 1 to 65535");
  }
  return target;
}

}  // namespace lumivue::viewer
