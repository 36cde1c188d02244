#include "platform/core/memory.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace device::memory {
namespace {

using Pool = ScopedAllocationFailure::Pool;

std::mutex g_injectorMutex;
std::function<bool(std::size_t)> g_shouldFail;
Pool g_failingPool = Pool::Any;
std::atomic<bool> g_injecting{false};

bool injectedFailure(Pool pool, std::size_t bytes) {
  if (!g_injecting.load(std::memory_order_acquire)) return false;
  std::lock_guard lock(g_injectorMutex);
  if (g_failingPool != Pool::Any && g_failingPool != pool) return false;
  return g_shouldFail && g_shouldFail(bytes);
}

// Frames are allocated and freed many times a second. Left to its defaults,
// the C allocator maps each large block afresh and gives it back to the
// kernel on free, so every frame pays for page faults; keep them in the heap.
bool keepLargeBlocksInTheHeap() {
  mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
  return true;
}
const bool g_allocatorTuned = keepLargeBlocksInTheHeap();

}  // namespace

void* localAlloc(unsigned flags, std::size_t bytes) {
  if (injectedFailure(Pool::Local, bytes)) return nullptr;
  // malloc(0) may return null; a zero-byte block is still a valid block here.
  void* block = (flags & LMEM_ZEROINIT) ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
  return block;
}

void localFree(void* block) { std::free(block); }

void* heapAlloc(std::size_t bytes) {
  if (injectedFailure(Pool::Heap, bytes)) return nullptr;
  return std::malloc(bytes ? bytes : 1);
}

void* heapRealloc(void* block, std::size_t bytes) {
  if (injectedFailure(Pool::Heap, bytes)) return nullptr;
  return std::realloc(block, bytes ? bytes : 1);
}

void heapFree(void* block) { std::free(block); }

ScopedAllocationFailure::ScopedAllocationFailure(std::function<bool(std::size_t)> shouldFail)
    : ScopedAllocationFailure(Pool::Any, std::move(shouldFail)) {}

ScopedAllocationFailure::ScopedAllocationFailure(Pool pool, std::function<bool(std::size_t)> shouldFail) {
  std::lock_guard lock(g_injectorMutex);
  g_shouldFail = std::move(shouldFail);
  g_failingPool = pool;
  g_injecting.store(true, std::memory_order_release);
}

ScopedAllocationFailure::~ScopedAllocationFailure() {
  std::lock_guard lock(g_injectorMutex);
  g_injecting.store(false, std::memory_order_release);
  g_shouldFail = nullptr;
}

}  // namespace device::memory
