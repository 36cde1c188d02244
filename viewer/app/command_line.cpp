#include "viewer/app/command_line.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include "viewer/app/argument_list.h"
#include "viewer/app/depth_options.h"
#include "viewer/protocol/frame_limits.h"
#include "viewer/protocol/input_builders.h"
#include "viewer/protocol/utf8.h"
#include "viewer/window/viewer_window.h"

namespace lumivue::viewer {

namespace {

constexpr std::int64_t kLongestTimeoutMs = 3600000;

// The words of a command and the options it knows, in any order. `option`
// takes an option it knows (reading its value) and returns false for others.
template <typename TakeOption>
std::vector<std::string_view> readArguments(ArgumentList& arguments, std::chrono::milliseconds& timeout,
                                            TakeOption option) {
  std::vector<std::string_view> words;
  while (!arguments.done()) {
    const std::string_view argument = arguments.take();
    if (!arguments.isOption(argument)) {
      words.push_back(argument);
    } else if (argument == "--timeout") {
      timeout = std::chrono::milliseconds(parseNumber(argument, arguments.valueOf(argument), 1, kLongestTimeoutMs));
    } else if (!option(argument)) {
      throw UsageError("unknown option \"" + std::string(argument) + "\"");
    }
  }
  return words;
}

void expectWords(std::string_view command, const std::vector<std::string_view>& words, std::size_t count,
                 std::string_view shape) {
  if (words.size() != count) {
    throw UsageError(std::string(command) + " takes " + std::string(shape) + ", given " + std::to_string(words.size()) +
                     " word" + (words.size() == 1 ? "" : "s"));
  }
}

bool noOptions(std::string_view) { return false; }

InfoCommand parseInfo(ArgumentList& arguments) {
  InfoCommand command;
  const auto words = readArguments(arguments, command.timeout, noOptions);
  expectWords("info", words, 1, "HOST[:PORT]");
  command.target = parseTarget(words[0]);
  return command;
}

// The device reduces a 24-bit capture to these depths; the sign plays no part
// in the reduction but makes the compression unit one byte.
bool isReducedDepth(int bits) {
  const int magnitude = std::abs(bits);
  return magnitude == 1 || magnitude == 2 || magnitude == 4 || magnitude == 8 || magnitude == 24;
}

SnapshotCommand parseSnapshot(ArgumentList& arguments) {
  SnapshotCommand command;
  DepthOptions depth;
  std::optional<int> outputBits;
  bool compress = false;
  const auto words = readArguments(arguments, command.timeout, [&](std::string_view option) {
    if (depth.take(option, arguments)) return true;
    if (option == "--output-bits") {
      outputBits = static_cast<int>(parseNumber(option, arguments.valueOf(option), -24, 24));
      if (!isReducedDepth(*outputBits)) throw UsageError("--output-bits must be 1, 2, 4, 8 or 24, or their negatives");
    } else if (option == "--compress") {
      compress = true;
    } else if (option == "--out") {
      command.output = std::string(arguments.valueOf(option));
      if (command.output.empty()) throw UsageError("--out needs a file name");
    } else {
      return false;
    }
    return true;
  });
  expectWords("snapshot", words, 1, "HOST[:PORT]");
  command.target = parseTarget(words[0]);
  command.request = depth.request();
  if (outputBits) {
    if (command.request.nBitCount != 24 || command.request.nOutputBits != 24) {
      throw UsageError("--output-bits goes with --bits 24 alone");
    }
    command.request.nOutputBits = *outputBits;
  }
  command.request.bCompress = compress ? 1 : 0;
  // A snapshot stands alone: a new reference makes the reply a whole frame
  // whatever the device stored before.
  command.request.bNewReference = 1;
  return command;
}

// listen takes PORT alone or HOST:PORT, and listens on every address unless told.
client::HostPort parseListenAddress(std::string_view text) {
  if (text.find(':') != std::string_view::npos) return parseLocalAddress(text);
  return {"0.0.0.0", static_cast<std::uint16_t>(parseNumber("PORT", text, 0, 65535))};
}

ViewCommand parseView(std::string_view name, ArgumentList& arguments) {
  ViewCommand command;
  command.listen = name == "listen";
  DepthOptions depth;
  const auto words = readArguments(arguments, command.timeout, [&](std::string_view option) {
    if (depth.take(option, arguments)) return true;
    if (option == "--scale") {
      command.scale = static_cast<int>(parseNumber(option, arguments.valueOf(option), 1, ViewerWindow::kMaxScale));
    } else if (option == "--max-fps") {
      command.feed.maxFps = static_cast<double>(parseNumber(option, arguments.valueOf(option), 0, 1000));
    } else if (option == "--frames") {
      command.feed.frameLimit =
          static_cast<std::uint64_t>(parseNumber(option, arguments.valueOf(option), 0, 1000000000));
    } else if (option == "--view-only") {
      command.viewOnly = true;
    } else {
      return false;
    }
    return true;
  });
  command.feed.depth = depth.request();
  if (command.listen) {
    if (words.size() > 1) throw UsageError("listen takes at most one [HOST:]PORT");
    command.address = words.empty() ? client::HostPort{"0.0.0.0", client::kDefaultPort} : parseListenAddress(words[0]);
  } else {
    expectWords("connect", words, 1, "HOST[:PORT]");
    command.address = parseTarget(words[0]);
  }
  return command;
}

// --http takes PORT alone (on loopback) or ADDR:PORT; port 0 lets the system
// choose one, which the bridge prints.
client::HostPort parseHttpAddress(std::string_view text) {
  if (text.find(':') != std::string_view::npos) return parseLocalAddress(text);
  return {"127.0.0.1", static_cast<std::uint16_t>(parseNumber("--http PORT", text, 0, 65535))};
}

WebCommand parseWeb(ArgumentList& arguments) {
  WebCommand command;
  const auto words = readArguments(arguments, command.timeout, [&](std::string_view option) {
    if (option == "--listen") {
      command.listen = true;
    } else if (option == "--http") {
      command.http = parseHttpAddress(arguments.valueOf(option));
    } else if (option == "--view-only") {
      command.viewOnly = true;
    } else {
      return false;
    }
    return true;
  });
  if (command.listen) {
    if (words.size() > 1) throw UsageError("web --listen takes at most one [HOST:]PORT");
    command.device = words.empty() ? client::HostPort{"0.0.0.0", client::kDefaultPort} : parseListenAddress(words[0]);
  } else {
    expectWords("web", words, 1, "HOST[:PORT]");
    command.device = parseTarget(words[0]);
  }
  return command;
}

TapCommand parseTap(ArgumentList& arguments) {
  TapCommand command;
  const auto words = readArguments(arguments, command.timeout, noOptions);
  expectWords("tap", words, 3, "HOST[:PORT] X Y");
  command.target = parseTarget(words[0]);
  command.x = static_cast<int>(parseNumber("X", words[1], 0, client::kMaxFrameDimension - 1));
  command.y = static_cast<int>(parseNumber("Y", words[2], 0, client::kMaxFrameDimension - 1));
  return command;
}

KeyCommand parseKey(ArgumentList& arguments) {
  KeyCommand command;
  std::optional<KeyCommand::Action> action;
  const auto words = readArguments(arguments, command.timeout, [&](std::string_view option) {
    if (option != "--up" && option != "--down") return false;
    const auto chosen = option == "--down" ? KeyCommand::Action::Press : KeyCommand::Action::Release;
    if (action && *action != chosen) throw UsageError("key takes --up or --down, not both");
    action = chosen;
    return true;
  });
  expectWords("key", words, 2, "HOST[:PORT] VK");
  command.target = parseTarget(words[0]);
  command.virtualKey = static_cast<std::uint8_t>(parseNumber("VK", words[1], 1, 255));
  command.action = action.value_or(KeyCommand::Action::PressAndRelease);
  return command;
}

TypeCommand parseType(ArgumentList& arguments) {
  TypeCommand command;
  const auto words = readArguments(arguments, command.timeout, noOptions);
  expectWords("type", words, 2, "HOST[:PORT] TEXT");
  command.target = parseTarget(words[0]);
  const auto text = client::decodeUtf8(words[1]);
  if (!text) throw UsageError("TEXT is not valid UTF-8");
  // Refuse the whole text before anything is typed, rather than stop half way.
  for (const char32_t character : *text) {
    if (client::eventsToType(character).empty()) {
      throw UsageError("cannot type " + client::encodeUtf8(character) +
                       ": the device takes characters up to U+07FF (two bytes of UTF-8)");
    }
  }
  command.text = *text;
  return command;
}

// --help anywhere wins over the rest, so that "connect --help" helps instead
// of complaining about what is missing. After "--" it is a word like any other.
bool asksForHelp(std::span<const std::string_view> arguments) {
  for (const std::string_view argument : arguments) {
    if (argument == "--") return false;
    if (argument == "--help") return true;
  }
  return false;
}

}  // namespace

Command parseCommandLine(std::span<const std::string_view> arguments) {
  if (arguments.empty()) throw UsageError("no command given");
  const std::string_view name = arguments[0];
  if (name == "help" || asksForHelp(arguments)) return HelpCommand{};
  ArgumentList rest(arguments.subspan(1));
  if (name == "info") return parseInfo(rest);
  if (name == "snapshot") return parseSnapshot(rest);
  if (name == "connect" || name == "listen") return parseView(name, rest);
  if (name == "tap") return parseTap(rest);
  if (name == "key") return parseKey(rest);
  if (name == "type") return parseType(rest);
  if (name == "web") return parseWeb(rest);
  if (name.starts_with("--")) throw UsageError("unknown option \"" + std::string(name) + "\"");
  throw UsageError("unknown command \"" + std::string(name) + "\"");
}

}  // namespace lumivue::viewer
