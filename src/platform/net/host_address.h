// IPv4 addresses of hosts for the device's outbound connections. Addresses
// are in network byte order throughout.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace device::net {

inline constexpr std::uint32_t INADDR_NONE_VALUE = 0xFFFFFFFFu;

// A dotted address in any of the classic forms ("a.b.c.d", "a.b.c", "a.b",
// "a", each part decimal, octal or hex); INADDR_NONE_VALUE when the text is
// not one (which "255.255.255.255" cannot be told apart from, as ever).
std::uint32_t parseDottedAddress(const char* text);

// The first IPv4 address of a host name. When the device is limited to
// loopback only "localhost" (and names under ".localhost") resolve, so that
// nothing is asked of the network at all. On a device thread the lookup gives
// up at once (false) when the thread is ended by force.
bool resolveHostName(const char* name, std::uint32_t& address);

bool isLoopbackAddress(std::uint32_t address);

using NameLookup = std::function<bool(const std::string& name, std::uint32_t& address)>;

// While alive, host names are looked up by `lookUp` instead of the system's
// resolver, as a test's stand-in for a resolver that takes its time.
class ScopedNameLookup {
 public:
  explicit ScopedNameLookup(NameLookup lookUp);
  ~ScopedNameLookup();
  ScopedNameLookup(const ScopedNameLookup&) = delete;
  ScopedNameLookup& operator=(const ScopedNameLookup&) = delete;
};

}  // namespace device::net
