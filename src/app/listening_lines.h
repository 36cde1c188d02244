// What the device says on standard error of where it listens: the first time,
// where, with its home and what it serves, and a warning when the port
// reaches beyond this machine (nobody logs in); after that only where; when
// it cannot listen, why.
#pragma once

#include <atomic>
#include <string>

#include "net/listen_observer.h"

class CListeningLines {
 public:
  // `realDisplay`: a real display is served, which has warned of its own.
  CListeningLines(std::string home, std::string served, bool realDisplay);

  // The lines for `report`, each ending in a newline. Called on the
  // listening worker's thread.
  std::string Lines(const ListenReport& report);

 private:
  const std::string m_home;
  const std::string m_served;
  const bool m_realDisplay;
  std::atomic<bool> m_first{true};
};
