// What the listening worker tells the program, beside the state line: where
// it listens, or why it cannot. The program decides what to print.
#pragma once

#include <cstdint>
#include <functional>

struct ListenReport {
  bool listening = false;
  std::uint32_t address = 0;  // network byte order; 0 is every local address
  std::uint16_t port = 0;
  int error = 0;  // errno when not listening
};

using ListenObserver = std::function<void(const ListenReport&)>;

// Set before the first listening worker starts; called on that worker's
// thread each time it starts to listen or fails to.
void SetListenObserver(ListenObserver observer);
void ReportListening(const ListenReport& report);
