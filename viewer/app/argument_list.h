// Walking through one command's arguments: words in order, options with their
// values, numbers within bounds. Every complaint is a UsageError that names
// the argument.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "viewer/protocol/host_port.h"

namespace lumivue::viewer {

class ArgumentList {
 public:
  explicit ArgumentList(std::span<const std::string_view> arguments) : arguments_(arguments) {}

  bool done() const { return next_ >= arguments_.size(); }

  // The next argument. Once "--" has been passed, every argument counts as a
  // word, so that a text may begin with "--".
  std::string_view take();
  // True when the argument just taken is an option ("--name").
  bool isOption(std::string_view argument) const;
  // The value that follows `option`.
  std::string_view valueOf(std::string_view option);

 private:
  std::span<const std::string_view> arguments_;
  std::size_t next_ = 0;
  bool wordsOnly_ = false;
};

// A whole decimal number (or hexadecimal after "0x") within [low, high].
std::int64_t parseNumber(std::string_view what, std::string_view text, std::int64_t low, std::int64_t high);

// HOST[:PORT] of a device, the port 1024 unless given; port 0 is refused.
client::HostPort parseTarget(std::string_view text);

// HOST[:PORT] to listen on; port 0 picks a free port.
client::HostPort parseLocalAddress(std::string_view text);

}  // namespace lumivue::viewer
