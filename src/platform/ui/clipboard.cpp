#include "platform/ui/clipboard.h"

#include <map>
#include <mutex>
#include <thread>

#include "platform/core/memory.h"

namespace device::clipboard {
namespace {

struct State {
  ~State() {
    for (auto& [format, block] : blocks) device::memory::localFree(block);
  }
  std::mutex mutex;
  bool isOpen = false;
  std::thread::id opener;
  std::map<UINT, void*> blocks;
};

State& state() {
  static State instance;
  return instance;
}

bool openedHere(const State& s) { return s.isOpen && s.opener == std::this_thread::get_id(); }

void freeAll(State& s) {
  for (auto& [format, block] : s.blocks) device::memory::localFree(block);
  s.blocks.clear();
}

}  // namespace

bool open(HWND /*owner*/) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (s.isOpen) return false;
  s.isOpen = true;
  s.opener = std::this_thread::get_id();
  return true;
}

bool empty() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (!openedHere(s)) return false;
  freeAll(s);
  return true;
}

bool setData(UINT format, void* block) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (!openedHere(s) || block == nullptr) return false;
  void*& slot = s.blocks[format];
  device::memory::localFree(slot);
  slot = block;
  return true;
}

const void* data(UINT format) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  auto it = s.blocks.find(format);
  return it == s.blocks.end() ? nullptr : it->second;
}

bool close() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (!openedHere(s)) return false;
  s.isOpen = false;
  return true;
}

}  // namespace device::clipboard
