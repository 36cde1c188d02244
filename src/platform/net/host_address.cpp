#include "platform/net/host_address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/core/cancellation.h"
#include "platform/core/device_config.h"

namespace device::net {
namespace {

bool isLocalhostName(std::string_view name) {
  constexpr std::string_view kLocalhost = "localhost";
  constexpr std::string_view kSuffix = ".localhost";
  return name == kLocalhost || (name.size() > kSuffix.size() && name.substr(name.size() - kSuffix.size()) == kSuffix);
}

bool systemLookUp(const std::string& name, std::uint32_t& address) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
  address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
  ::freeaddrinfo(found);
  return true;
}

std::mutex g_lookupMutex;
NameLookup g_lookUp = systemLookUp;

NameLookup currentLookUp() {
  const std::lock_guard lock(g_lookupMutex);
  return g_lookUp;
}

// How often a waiting device thread looks whether it has been told to end.
constexpr std::chrono::milliseconds kCancelCheck{20};

}  // namespace

std::uint32_t parseDottedAddress(const char* text) {
  in_addr parsed{};
  return ::inet_aton(text, &parsed) != 0 ? parsed.s_addr : INADDR_NONE_VALUE;
}

bool resolveHostName(const char* name, std::uint32_t& address) {
  if (config().outboundLoopbackOnly) {
    if (!isLocalhostName(name)) return false;
    address = htonl(INADDR_LOOPBACK);
    return true;
  }
  const NameLookup lookUp = currentLookUp();
  const CancellationState* cancellation = currentCancellation();
  if (cancellation == nullptr) return lookUp(name, address);

  // A lookup cannot be interrupted, and the resolver may take many seconds.
  // It runs on a thread of its own, so that ending this thread by force need
  // not wait for it; an abandoned lookup ends by itself and its answer is
  // dropped.
  std::promise<std::optional<std::uint32_t>> promise;
  std::future<std::optional<std::uint32_t>> answer = promise.get_future();
  try {
    std::thread([promise = std::move(promise), lookUp, text = std::string(name)]() mutable {
      std::uint32_t found = 0;
      promise.set_value(lookUp(text, found) ? std::optional<std::uint32_t>(found) : std::nullopt);
    }).detach();
  } catch (const std::system_error&) {
    return lookUp(name, address);
  }
  while (answer.wait_for(kCancelCheck) != std::future_status::ready) {
    if (cancellation->cancelled()) return false;
  }
  const std::optional<std::uint32_t> found = answer.get();
  if (!found) return false;
  address = *found;
  return true;
}

ScopedNameLookup::ScopedNameLookup(NameLookup lookUp) {
  const std::lock_guard lock(g_lookupMutex);
  g_lookUp = std::move(lookUp);
}

ScopedNameLookup::~ScopedNameLookup() {
  const std::lock_guard lock(g_lookupMutex);
  g_lookUp = systemLookUp;
}

bool isLoopbackAddress(std::uint32_t address) { return (ntohl(address) >> 24) == 127; }

}  // namespace device::net
