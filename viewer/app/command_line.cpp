#include "app/command_line.h"

#include <charconv>
#include <cstdlib>
#include <optional>

#include "client/error.h"

namespace lumivue::viewer {

namespace {

int parseInt(std::string_view option, std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) {
    throw UsageError(std::string(option) + " needs a number, not \"" + std::string(text) + "\"");
  }
  return value;
}

client::HostPort parseTarget(std::string_view text) {
  try {
    return client::parseHostPort(text);
  } catch (const client::ClientError& error) {
    throw UsageError(error.what());
  }
}

bool isIndexedDepth(int bits) { return bits == 1 || bits == 4 || bits == 8; }

// The device reduces a 24-bit capture to these depths; the sign plays no part
// in the reduction but makes the compression unit one byte.
bool isReducedDepth(int bits) {
  const int magnitude = std::abs(bits);
  return magnitude == 1 || magnitude == 2 || magnitude == 4 || magnitude == 8 || magnitude == 24;
}

SnapshotCommand parseSnapshot(std::span<const std::string_view> arguments) {
  SnapshotCommand command;
  command.target = parseTarget(arguments[0]);
  std::optional<int> bits;
  std::optional<int> outputBits;
  bool grey = false;
  bool compress = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string_view option = arguments[i];
    const auto value = [&]() -> std::string_view {
      if (i + 1 >= arguments.size()) throw UsageError(std::string(option) + " needs a value");
      return arguments[++i];
    };
    if (option == "--bits") {
      bits = parseInt(option, value());
    } else if (option == "--output-bits") {
      outputBits = parseInt(option, value());
    } else if (option == "--grey") {
      grey = true;
    } else if (option == "--compress") {
      compress = true;
    } else if (option == "--out") {
      command.output = std::string(value());
      if (command.output.empty()) throw UsageError("--out needs a file name");
    } else {
      throw UsageError("unknown option \"" + std::string(option) + "\"");
    }
  }

  if (!bits) throw UsageError("snapshot needs --bits");
  if (!isIndexedDepth(*bits) && *bits != 16 && *bits != 24 && *bits != 32) {
    throw UsageError("--bits must be 1, 4, 8, 16, 24 or 32");
  }
  if (outputBits && *bits != 24) throw UsageError("--output-bits applies to --bits 24 only");
  if (outputBits && !isReducedDepth(*outputBits)) throw UsageError("--output-bits must be 1, 2, 4, 8 or 24");
  if (grey && !isIndexedDepth(*bits)) throw UsageError("--grey applies to --bits 1, 4 or 8 only");

  command.request.nBitCount = *bits;
  command.request.nOutputBits = *bits == 24 ? outputBits.value_or(24) : grey ? -1 : 0;
  command.request.bCompress = compress ? 1 : 0;
  // A snapshot stands alone: a new reference makes the reply a whole frame
  // whatever the device stored before.
  command.request.bDelta = 0;
  command.request.bNewReference = 1;
  return command;
}

}  // namespace

Command parseCommandLine(std::span<const std::string_view> arguments) {
  if (arguments.empty()) throw UsageError("no command given");
  const std::string_view name = arguments[0];
  const auto rest = arguments.subspan(1);
  if (name == "info") {
    if (rest.size() != 1) throw UsageError("info takes exactly one HOST[:PORT]");
    return InfoCommand{parseTarget(rest[0])};
  }
  if (name == "snapshot") {
    if (rest.empty()) throw UsageError("snapshot needs HOST[:PORT]");
    return parseSnapshot(rest);
  }
  throw UsageError("unknown command \"" + std::string(name) + "\"");
}

}  // namespace lumivue::viewer
