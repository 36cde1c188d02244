#include "platform/ui/resources.h"

#include <atomic>

namespace device {
namespace {
std::atomic<const ResourceTable*> g_resources{nullptr};
}

void installResources(const ResourceTable* table) { g_resources.store(table, std::memory_order_release); }

int loadString(unsigned id, char16_t* buffer, int capacity) {
  if (buffer == nullptr || capacity <= 0) return 0;
  buffer[0] = u'\0';
  const ResourceTable* table = g_resources.load(std::memory_order_acquire);
  if (table == nullptr) return 0;
  for (const StringResource& entry : table->strings) {
    if (entry.id != id) continue;
    int n = 0;
    while (n < capacity - 1 && entry.text[n] != u'\0') {
      buffer[n] = entry.text[n];
      ++n;
    }
    buffer[n] = u'\0';
    return n;
  }
  return 0;
}

const IconResource* loadIcon(unsigned id) {
  const ResourceTable* table = g_resources.load(std::memory_order_acquire);
  if (table == nullptr) return nullptr;
  for (const IconResource& icon : table->icons) {
    if (icon.id == id) return &icon;
  }
  return nullptr;
}

}  // namespace device
