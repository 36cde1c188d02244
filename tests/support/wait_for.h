// Waits for something another process does (a server drawing, an event on
// its way), looking again every few milliseconds up to a generous bound: the
// bound only says how long a fault may take to show, never what passes.
#pragma once

#include <chrono>
#include <thread>

namespace test_support {

inline constexpr std::chrono::seconds kWaitBound{10};

template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds bound = kWaitBound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace test_support
