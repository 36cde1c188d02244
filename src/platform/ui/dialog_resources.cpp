#include "platform/ui/dialog_resources.h"

#include <mutex>

namespace device {
namespace {

std::mutex g_mutex;
std::span<const DialogResource> g_table;

}  // namespace

void installDialogResources(std::span<const DialogResource> table) {
  std::lock_guard lock(g_mutex);
  g_table = table;
}

const DialogTemplate* findDialogResource(unsigned id) {
  std::lock_guard lock(g_mutex);
  for (const DialogResource& resource : g_table) {
    if (resource.id == id) return resource.dialog;
  }
  return nullptr;
}

}  // namespace device
