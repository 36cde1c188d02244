#include "clients/client_entry.h"

#include "platform/core/memory.h"

CClientEntry::~CClientEntry() = default;

void* CClientEntry::operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  return device::memory::heapAlloc(bytes);
}

void CClientEntry::operator delete(void* block) noexcept { device::memory::heapFree(block); }

void CClientEntry::operator delete(void* block, const std::nothrow_t&) noexcept { device::memory::heapFree(block); }
