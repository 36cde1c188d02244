#include "viewer/protocol/host_port.h"

#include <gtest/gtest.h>

#include <string>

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
  struct Case {
    const char* text;
    const char* why;  // part of the message
  };
  const Case cases[] = {
      {"", "missing host"},
      {":1024", "missing host"},
      {"host:", "bad port"},
      {"host:65536", "bad port"},
      {"host:99999999", "bad port"},
      {"host:12a", "bad port"},
      {"host:-1", "bad port"},
      {"host: 80", "bad port"},
      {"host:1024:5", "bad port"},
      // The device speaks IPv4 only; an IPv6 address is named as such rather
      // than read as a host and a port.
      {"[::1]:5900", "\"[::1]:5900\" is an IPv6 address: the device speaks IPv4 only"},
      {"[::1]", "IPv6"},
      {"[fe80::1%eth0]:1024", "IPv6"},
      {"::1", "IPv6"},
      {"2001:db8::7", "IPv6"},
      {"::ffff:127.0.0.1", "IPv6"},
  };
  for (const Case& c : cases) {
    try {
      parseHostPort(c.text);
      ADD_FAILURE() << "accepted \"" << c.text << "\"";
    } catch (const ClientError& error) {
      EXPECT_EQ(error.kind(), ErrorKind::BadAddress) << c.text;
      EXPECT_NE(std::string(error.what()).find(c.why), std::string::npos) << c.text << ": " << error.what();
    }
  }
}

TEST(HostPort, ToStringJoinsHostAndPort) { EXPECT_EQ(toString(HostPort{"a.b", 1024}), "a.b:1024"); }

}  // namespace
}  // namespace lumivue::client
