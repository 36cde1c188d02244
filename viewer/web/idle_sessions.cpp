#include "viewer/web/idle_sessions.h"

#include <boost/asio/error.hpp>
#include <utility>

namespace lumivue::web {

bool outOfDescriptors(const boost::system::error_code& error) {
  return error == boost::asio::error::no_descriptors || error == boost::system::errc::too_many_files_open_in_system;
}

IdleSessions::Ticket IdleSessions::add(std::function<void()> shed) {
  const Ticket ticket = next_++;
  waiting_.emplace(ticket, std::move(shed));
  return ticket;
}

void IdleSessions::remove(Ticket ticket) { waiting_.erase(ticket); }

bool IdleSessions::shedOldest() {
  if (waiting_.empty()) return false;
  const std::function<void()> shed = std::move(waiting_.begin()->second);
  waiting_.erase(waiting_.begin());
  shed();
  return true;
}

}  // namespace lumivue::web
