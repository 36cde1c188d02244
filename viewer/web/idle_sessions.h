// The bridge's HTTP connections that have not completed a request, oldest
// first. When the bridge runs out of descriptors, it sheds the oldest of them
// to make room: a browser sends its request as soon as it connects, so a
// connection that has sat longest without one is the likeliest not to be a
// browser, and a browser whose kept-alive connection goes simply opens another.
#pragma once

#include <boost/system/error_code.hpp>
#include <cstdint>
#include <functional>
#include <map>

namespace lumivue::web {

// True for the errors that say the process or the system has no descriptor left.
bool outOfDescriptors(const boost::system::error_code& error);

class IdleSessions {
 public:
  using Ticket = std::uint64_t;

  // A connection begins waiting for a request; `shed` closes it.
  Ticket add(std::function<void()> shed);
  // It has its request, or has gone.
  void remove(Ticket ticket);
  // Closes the connection that has waited longest; false when there is none.
  bool shedOldest();

 private:
  std::map<Ticket, std::function<void()>> waiting_;  // tickets rise with arrival
  Ticket next_ = 0;
};

}  // namespace lumivue::web
