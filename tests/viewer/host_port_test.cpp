#include "viewer/protocol/host_port.h"

#include <gtest/gtest.h>

#include "viewer/protocol/error.h"

namespace lumivue::client {
namespace {

TEST(HostPort, AcceptedForms) {
  struct Case {
    const char* text;
    const char* host;
    std::uint16_t port;
  };
  const Case cases[] = {
      {"192.168.0.7", "192.168.0.7", 1024},  // default port
      {"pocketpc", "pocketpc", 1024},
      {"pocketpc:2000", "pocketpc", 2000},
      {"10.0.0.1:65535", "10.0.0.1", 65535},
      {"10.0.0.1:0", "10.0.0.1", 0},  // a listener's "any free port"
      {"h:00080", "h", 80},
  };
  for (const Case& c : cases) {
    const HostPort parsed = parseHostPort(c.text);
    EXPECT_EQ(parsed.host, c.host) << c.text;
    EXPECT_EQ(parsed.port, c.port) << c.text;
  }
}

TEST(HostPort, OtherDefaultPort) { EXPECT_EQ(parseHostPort("viewer", 5900).port, 5900); }

TEST(HostPort, RejectedForms) {
  for (const char* text : {"", ":1024", "host:", "host:65536", "host:99999999", "host:12a", "host:-1", "host: 80",
                           "host:1024:5"}) {
    try {
      parseHostPort(text);
      ADD_FAILURE() << "accepted \"" << text << "\"";
    } catch (const ClientError& error) {
      EXPECT_EQ(error.kind(), ErrorKind::BadAddress) << text;
    }
  }
}

TEST(HostPort, ToStringJoinsHostAndPort) { EXPECT_EQ(toString(HostPort{"a.b", 1024}), "a.b:1024"); }

}  // namespace
}  // namespace lumivue::client
