#include "viewer/app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumivue::viewer {
namespace {

Command parse(std::initializer_list<std::string_view> words) {
  const std::vector<std::string_view> arguments(words);
  return parseCommandLine(arguments);
}

template <typename T>
T parseAs(std::initializer_list<std::string_view> words) {
  const Command command = parse(words);
  EXPECT_TRUE(std::holds_alternative<T>(command));
  return std::get<T>(command);
}

TEST(CommandLine, ConnectDefaults) {
  const auto view = parseAs<ViewCommand>({"connect", "device.local"});
  EXPECT_FALSE(view.listen);
  EXPECT_EQ(view.address.host, "device.local");
  EXPECT_EQ(view.address.port, 1024);
  EXPECT_EQ(view.feed.depth.nBitCount, 16);
  EXPECT_EQ(view.feed.depth.nOutputBits, 0);
  EXPECT_EQ(view.feed.maxFps, 60);  // the display's rate
  EXPECT_EQ(view.feed.frameLimit, 0u);
  EXPECT_EQ(view.scale, 1);
  EXPECT_FALSE(view.viewOnly);
  EXPECT_EQ(view.timeout, kDefaultReplyTimeout);
}

TEST(CommandLine, ConnectOptions) {
  const auto view = parseAs<ViewCommand>({"connect", "10.0.0.2:5900", "--reduce", "2", "--scale", "3", "--max-fps", "0",
                                          "--frames", "5", "--timeout", "250", "--view-only"});
  EXPECT_EQ(view.address.port, 5900);
  EXPECT_TRUE(view.viewOnly);
  EXPECT_EQ(view.feed.depth.nBitCount, 24);
  EXPECT_EQ(view.feed.depth.nOutputBits, 2);
  EXPECT_EQ(view.scale, 3);
  EXPECT_EQ(view.feed.maxFps, 0);
  EXPECT_EQ(view.feed.frameLimit, 5u);
  EXPECT_EQ(view.timeout, std::chrono::milliseconds(250));
  EXPECT_TRUE(parseAs<ViewCommand>({"listen", "--view-only", "5500"}).viewOnly);
}

TEST(CommandLine, Depths) {
  struct Case {
    std::vector<std::string_view> options;
    int bits;
    int outputBits;
  };
  const Case cases[] = {
      {{}, 16, 0},
      {{"--bits", "1"}, 1, 0},
      {{"--bits", "4", "--grey"}, 4, -1},
      {{"--grey", "--bits", "8"}, 8, -1},
      {{"--bits", "24"}, 24, 24},
      {{"--bits", "32"}, 32, 0},
      {{"--reduce", "8"}, 24, 8},
      {{"--bits", "24", "--reduce", "1"}, 24, 1},
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> words{"connect", "h"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    const auto view = std::get<ViewCommand>(parseCommandLine(words));
    EXPECT_EQ(view.feed.depth.nBitCount, c.bits) << ::testing::PrintToString(c.options);
    EXPECT_EQ(view.feed.depth.nOutputBits, c.outputBits) << ::testing::PrintToString(c.options);
  }
}

TEST(CommandLine, ListenAddresses) {
  struct Case {
    std::vector<std::string_view> words;
    const char* host;
    std::uint16_t port;
  };
  const Case cases[] = {
      {{"listen"}, "0.0.0.0", 1024},
      {{"listen", "5500"}, "0.0.0.0", 5500},
      {{"listen", "127.0.0.1:0"}, "127.0.0.1", 0},
      {{"listen", "--bits", "8", "127.0.0.1:7000"}, "127.0.0.1", 7000},
  };
  for (const Case& c : cases) {
    const auto view = std::get<ViewCommand>(parseCommandLine(c.words));
    EXPECT_TRUE(view.listen);
    EXPECT_EQ(view.address.host, c.host);
    EXPECT_EQ(view.address.port, c.port);
  }
}

TEST(CommandLine, WebAddresses) {
  struct Case {
    std::vector<std::string_view> words;
    bool listen;
    const char* device;
    std::uint16_t devicePort;
    const char* http;
    std::uint16_t httpPort;
    long timeoutMs;
    bool viewOnly = false;
  };
  const Case cases[] = {
      {{"web", "device.local"}, false, "device.local", 1024, "127.0.0.1", 8080, 10000},
      {{"web", "h", "--view-only"}, false, "h", 1024, "127.0.0.1", 8080, 10000, true},
      {{"web", "10.0.0.2:5900", "--http", "9000"}, false, "10.0.0.2", 5900, "127.0.0.1", 9000, 10000},
      {{"web", "--http", "0.0.0.0:80", "h"}, false, "h", 1024, "0.0.0.0", 80, 10000},
      {{"web", "--listen"}, true, "0.0.0.0", 1024, "127.0.0.1", 8080, 10000},
      {{"web", "--listen", "5500"}, true, "0.0.0.0", 5500, "127.0.0.1", 8080, 10000},
      {{"web", "127.0.0.1:5501", "--listen", "--http", "8081"}, true, "127.0.0.1", 5501, "127.0.0.1", 8081, 10000},
      {{"web", "h", "--timeout", "2500"}, false, "h", 1024, "127.0.0.1", 8080, 2500},
  };
  for (const Case& c : cases) {
    const auto web = std::get<WebCommand>(parseCommandLine(c.words));
    EXPECT_EQ(web.listen, c.listen);
    EXPECT_EQ(web.device.host, c.device);
    EXPECT_EQ(web.device.port, c.devicePort);
    EXPECT_EQ(web.http.host, c.http);
    EXPECT_EQ(web.http.port, c.httpPort);
    EXPECT_EQ(web.timeout.count(), c.timeoutMs);
    EXPECT_EQ(web.viewOnly, c.viewOnly);
  }
}

TEST(CommandLine, SnapshotKeepsItsOwnOptions) {
  const auto plain = parseAs<SnapshotCommand>({"snapshot", "h"});
  EXPECT_EQ(plain.request.nBitCount, 16);
  EXPECT_EQ(plain.request.bNewReference, 1);
  EXPECT_EQ(plain.request.bCompress, 0);
  EXPECT_EQ(plain.output, "snapshot.png");
  const auto reduced = parseAs<SnapshotCommand>({"snapshot", "h", "--reduce", "4", "--compress", "--out", "x.png"});
  EXPECT_EQ(reduced.request.nBitCount, 24);
  EXPECT_EQ(reduced.request.nOutputBits, 4);
  EXPECT_EQ(reduced.request.bCompress, 1);
  EXPECT_EQ(reduced.output, "x.png");
  const auto bytes = parseAs<SnapshotCommand>({"snapshot", "h", "--bits", "24", "--output-bits", "-24"});
  EXPECT_EQ(bytes.request.nOutputBits, -24);
}

TEST(CommandLine, InputCommands) {
  const auto tap = parseAs<TapCommand>({"tap", "h:99", "12", "300"});
  EXPECT_EQ(tap.target.port, 99);
  EXPECT_EQ(tap.x, 12);
  EXPECT_EQ(tap.y, 300);
  const auto press = parseAs<KeyCommand>({"key", "h", "0x41"});
  EXPECT_EQ(press.virtualKey, 0x41);
  EXPECT_EQ(press.action, KeyCommand::Action::PressAndRelease);
  EXPECT_EQ(parseAs<KeyCommand>({"key", "h", "13", "--down"}).action, KeyCommand::Action::Press);
  EXPECT_EQ(parseAs<KeyCommand>({"key", "h", "--up", "13"}).action, KeyCommand::Action::Release);
  EXPECT_EQ(parseAs<TypeCommand>({"type", "h", "A\xC3\xA9"}).text, (std::u32string{U'A', 0xE9}));
  // After "--" a text may look like an option.
  EXPECT_EQ(parseAs<TypeCommand>({"type", "h", "--", "--x"}).text, U"--x");
}

// Devices listen on a port from 1 up; a listener may take port 0, any free
// port, since it says which one it got.
TEST(CommandLine, Addresses) {
  struct Case {
    std::vector<std::string_view> words;
    const char* why;  // part of the complaint; nullptr: accepted
  };
  const Case cases[] = {
      {{"connect", "h:0"}, "port 0 in \"h:0\": a device listens on a port from 1 to 65535"},
      {{"info", "10.0.0.1:0"}, "port 0"},
      {{"tap", "h:0", "1", "1"}, "port 0"},
      {{"connect", "h:1"}, nullptr},
      {{"connect", "[::1]:5900"}, "\"[::1]:5900\" is an IPv6 address: the device speaks IPv4 only"},
      {{"snapshot", "::1"}, "IPv6"},
      {{"listen", "[::]:5500"}, "IPv6"},
      {{"listen", "127.0.0.1:0"}, nullptr},
      {{"listen", "0"}, nullptr},
  };
  for (const Case& c : cases) {
    const std::string name = ::testing::PrintToString(c.words);
    try {
      parseCommandLine(c.words);
      EXPECT_EQ(c.why, nullptr) << name << ": accepted";
    } catch (const UsageError& error) {
      ASSERT_NE(c.why, nullptr) << name << ": " << error.what();
      EXPECT_NE(std::string(error.what()).find(c.why), std::string::npos) << name << ": " << error.what();
    }
  }
}

TEST(CommandLine, Help) {
  const std::vector<std::vector<std::string_view>> asking = {
      {"help"},
      {"--help"},
      {"connect", "--help"},
      {"snapshot", "h", "--bits", "5", "--help"},  // help wins over a mistake
      {"listen", "--help", "1", "2"},
  };
  for (const auto& words : asking) {
    EXPECT_TRUE(std::holds_alternative<HelpCommand>(parseCommandLine(words))) << ::testing::PrintToString(words);
  }
  // After "--" it is a text to type.
  EXPECT_EQ(parseAs<TypeCommand>({"type", "h", "--", "--help"}).text, U"--help");
  // Only as the command is "help" a word of its own: here it names a host.
  EXPECT_EQ(parseAs<InfoCommand>({"info", "help"}).target.host, "help");
}

TEST(CommandLine, Refused) {
  const std::vector<std::vector<std::string_view>> cases = {
      {},
      {"view", "h"},
      {"connect"},
      {"connect", "h", "extra"},
      {"connect", ":1024"},
      {"connect", "h:70000"},
      {"connect", "h", "--bits"},
      {"connect", "h", "--bits", "2"},
      {"connect", "h", "--bits", "sixteen"},
      {"connect", "h", "--reduce", "3"},
      {"connect", "h", "--reduce", "4", "--bits", "16"},
      {"connect", "h", "--reduce", "4", "--grey"},
      {"connect", "h", "--grey"},
      {"connect", "h", "--bits", "24", "--grey"},
      {"connect", "h", "--scale", "0"},
      {"connect", "h", "--scale", "9"},
      {"connect", "h", "--max-fps", "-1"},
      {"connect", "h", "--timeout", "0"},
      {"connect", "h", "--out", "x.png"},
      {"listen", "1", "2"},
      {"listen", "65536"},
      {"info"},
      {"info", "h", "--bits", "8"},
      {"snapshot", "h", "--output-bits", "4"},
      {"snapshot", "h", "--bits", "24", "--output-bits", "3"},
      {"snapshot", "h", "--out", ""},
      {"tap", "h", "10"},
      {"tap", "h", "10", "x"},
      {"tap", "h", "-1", "5"},
      {"tap", "h", "1", "2", "3"},
      {"key", "h"},
      {"key", "h", "256"},
      {"key", "h", "0"},
      {"key", "h", "0x"},
      {"key", "h", "65", "--up", "--down"},
      {"type", "h"},
      {"type", "h", "\xC3"},
      {"type", "h", "price: 5\xE2\x82\xAC"},
      {"type", "h", "a", "b"},
      {"web"},
      {"web", "h", "extra"},
      {"web", "h", "--http"},
      {"web", "h", "--http", "70000"},
      {"web", "--listen", "1", "2"},
      {"web", "h", "--bits", "8"},
  };
  for (const auto& words : cases) {
    EXPECT_THROW(parseCommandLine(words), UsageError) << ::testing::PrintToString(words);
  }
}

}  // namespace
}  // namespace lumivue::viewer
