#include "platform/ui/input.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "platform/ui/held_input.h"

namespace device::input {
namespace {
std::mutex g_sinkMutex;
InputSink g_sink;
CharacterSink g_characterSink;
InputBarrier g_barrier;
std::atomic<bool> g_windowEventsAsPointer{false};

void deliver(const InjectedEvent& event) {
  HeldInputRelease::noteInjected(event);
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

CharacterSink setCharacterSink(CharacterSink sink) {
  std::lock_guard lock(g_sinkMutex);
  return std::exchange(g_characterSink, std::move(sink));
}

bool typeCharacters(std::u16string_view text) {
  CharacterSink sink;
  {
    std::lock_guard lock(g_sinkMutex);
    sink = g_characterSink;
  }
  if (!sink) return false;
  for (const char16_t character : text) sink(character);
  return true;
}

void setWindowEventsAsPointer(bool asPointer) { g_windowEventsAsPointer.store(asPointer); }

bool windowEventsAsPointer() { return g_windowEventsAsPointer.load(); }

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
