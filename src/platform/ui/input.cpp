#include "platform/ui/input.h"

#include <mutex>
#include <utility>

namespace device::input {
namespace {
std::mutex g_sinkMutex;
InputSink g_sink;
InputBarrier g_barrier;

void deliver(const InjectedEvent& event) {
  InputSink sink;
  {
    std::lock_guard lock(g_sinkMutex);
    sink = g_sink;
  }
  if (sink) sink(event);
}
}  // namespace

void keyEvent(std::uint8_t virtualKey, std::uint8_t /*scanCode*/, std::uint32_t flags, std::uintptr_t /*extraInfo*/) {
  deliver({InjectedEvent::Kind::Key, flags, virtualKey, 0, 0});
}

void mouseEvent(std::uint32_t flags, std::int32_t x, std::int32_t y, std::uint32_t /*data*/,
                std::uintptr_t /*extraInfo*/) {
  deliver({InjectedEvent::Kind::Mouse, flags, 0, x, y});
}

InputSink setInputSink(InputSink sink) {
  std::lock_guard lock(g_sinkMutex);
  return std::exchange(g_sink, std::move(sink));
}

InputBarrier setInputBarrier(InputBarrier barrier) {
  std::lock_guard lock(g_sinkMutex);
  return std::exchange(g_barrier, std::move(barrier));
}

bool waitUntilInputHandled(std::chrono::milliseconds timeout) {
  InputBarrier barrier;
  {
    std::lock_guard lock(g_sinkMutex);
    barrier = g_barrier;
  }
  return !barrier || barrier(timeout);
}

}  // namespace device::input
