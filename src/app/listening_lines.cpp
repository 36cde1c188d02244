#include "app/listening_lines.h"

#include <arpa/inet.h>

#include <cerrno>
#include <cstring>

#include "platform/net/host_address.h"

namespace {

std::string AddressText(std::uint32_t address, std::uint16_t port) {
  char text[INET_ADDRSTRLEN] = {};
  in_addr in{};
  in.s_addr = address;
  ::inet_ntop(AF_INET, &in, text, sizeof text);
  return std::string(text) + ":" + std::to_string(port);
}

}  // namespace

CListeningLines::CListeningLines(std::string home, std::string served, bool realDisplay)
    : m_home(std::move(home)), m_served(std::move(served)), m_realDisplay(realDisplay) {}

std::string CListeningLines::Lines(const ListenReport& report) {
  const std::string where = AddressText(report.address, report.port);
  if (!report.listening) {
    return "lumivue-server: cannot listen on " + where + ": " + std::strerror(report.error) +
           (report.error == EADDRINUSE ? " (another device or program has that port)" : "") +
           "; the device is not listening\n";
  }
  if (!m_first.exchange(false)) return "lumivue-server: listening again on " + where + "\n";
  std::string lines = "lumivue-server: listening on " + where + "; home " + m_home + "; " + m_served + "\n";
  if (!device::net::isLoopbackAddress(report.address) && !m_realDisplay) {
    lines += "lumivue-server: warning: listening beyond loopback without a login: anyone who reaches port " +
             std::to_string(report.port) +
             " can see and work the device (--listen 127.0.0.1 keeps it to this machine)\n";
  }
  return lines;
}
