// What the device says of where it listens: the warning when the port
// reaches beyond this machine, and the lines after the first.
#include "app/listening_lines.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

constexpr std::uint32_t kLoopback = 0x0100007Fu;  // 127.0.0.1, network byte order
constexpr std::uint32_t kEveryAddress = 0;
constexpr std::uint32_t kLanAddress = 0x0907A8C0u;  // 192.168.7.9

constexpr const char* kWarning = "warning: listening beyond loopback without a login";

TEST(ListeningLinesTest, TheFirstLineWarnsWhenThePortReachesBeyondThisMachine) {
  struct Case {
    const char* name;
    std::uint32_t address;
    bool realDisplay;
    bool warns;
  };
  const Case cases[] = {
      {"loopback", kLoopback, false, false},
      {"another loopback address", htonl(0x7F000005u), false, false},
      {"every address", kEveryAddress, false, true},
      {"an address of the local network", kLanAddress, false, true},
      // A real display warns of its own desktop when it opens.
      {"every address, a real display served", kEveryAddress, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CListeningLines lines("/home/d", "screen 240x320x16", c.realDisplay);
    const std::string text = lines.Lines({true, c.address, 5900, 0});
    EXPECT_NE(text.find("listening on "), std::string::npos) << text;
    EXPECT_NE(text.find("; home /home/d; screen 240x320x16\n"), std::string::npos) << text;
    EXPECT_EQ(text.find(kWarning) != std::string::npos, c.warns) << text;
    if (c.warns) {
      EXPECT_NE(text.find("reaches port 5900 "), std::string::npos) << text;
    }
  }
}

TEST(ListeningLinesTest, AfterTheFirstOnlyWhereAndWhyNot) {
  CListeningLines lines("/home/d", "screen 240x320x16", false);
  EXPECT_NE(lines.Lines({true, kEveryAddress, 5900, 0}).find(kWarning), std::string::npos);
  EXPECT_EQ(lines.Lines({true, kEveryAddress, 5900, 0}), "lumivue-server: listening again on 0.0.0.0:5900\n");
  EXPECT_EQ(lines.Lines({false, kLoopback, 5900, EADDRINUSE}),
            std::string("lumivue-server: cannot listen on 127.0.0.1:5900: ") + std::strerror(EADDRINUSE) +
                " (another device or program has that port); the device is not listening\n");
}

}  // namespace
