// Runs asynchronous test steps to completion with a generous bound instead of
// blocking calls that could hang: a step that never completes fails the test.
#pragma once

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <optional>

namespace lumivue::web::testing {

inline constexpr std::chrono::seconds kGenerousBound{30};

// Runs `io` until `result` holds a value or the bound has passed.
template <typename T>
bool runUntilSet(boost::asio::io_context& io, const std::optional<T>& result) {
  io.restart();
  const auto end = std::chrono::steady_clock::now() + kGenerousBound;
  while (!result && std::chrono::steady_clock::now() < end) io.run_one_for(std::chrono::milliseconds(100));
  return result.has_value();
}

// As runUntilSet; a step that has not completed in time is cancelled and run
// to its end, so that it cannot outlive what it writes into.
template <typename T, typename Cancel>
bool runUntilSetOrCancel(boost::asio::io_context& io, const std::optional<T>& result, Cancel cancel) {
  if (runUntilSet(io, result)) return true;
  cancel();
  runUntilSet(io, result);
  return false;
}

}  // namespace lumivue::web::testing
