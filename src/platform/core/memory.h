// Local and heap memory of the emulated device.
//
// Local blocks carry reply records and frame data between layers; heap blocks
// hold longer-lived buffers. Both can be made to fail on demand so that tests
// can walk every out-of-memory path.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace device::memory {

// Flag for localAlloc: the block comes back zero-filled.
inline constexpr unsigned LMEM_ZEROINIT = 0x40;

// Returns null on failure (or when a failure is being injected).
void* localAlloc(unsigned flags, std::size_t bytes);
void localFree(void* block);  // null is allowed

void* heapAlloc(std::size_t bytes);
// A null block resizes from nothing. On failure the old block stays valid.
void* heapRealloc(void* block, std::size_t bytes);
void heapFree(void* block);  // null is allowed

// Owning handles: the block goes back to its pool on whichever path the
// handle is left. Only a block handed on to a caller is released from one.
struct LocalFree {
  void operator()(void* block) const { localFree(block); }
};
template <typename T>
using LocalBlock = std::unique_ptr<T, LocalFree>;

struct HeapFree {
  void operator()(void* block) const { heapFree(block); }
};
template <typename T>
using HeapBlock = std::unique_ptr<T, HeapFree>;

// While alive, every allocation for which `shouldFail(bytes)` is true fails.
// Applies to all threads; one at a time.
class ScopedAllocationFailure {
 public:
  enum class Pool { Any, Local, Heap };
  explicit ScopedAllocationFailure(std::function<bool(std::size_t bytes)> shouldFail);
  // Only allocations from `pool` are considered.
  ScopedAllocationFailure(Pool pool, std::function<bool(std::size_t bytes)> shouldFail);
  ~ScopedAllocationFailure();
  ScopedAllocationFailure(const ScopedAllocationFailure&) = delete;
  ScopedAllocationFailure& operator=(const ScopedAllocationFailure&) = delete;
};

}  // namespace device::memory
