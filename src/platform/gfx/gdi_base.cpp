#include "platform/gfx/gdi_base.h"

#include <atomic>

namespace device::gdi {
namespace {

std::atomic<int> g_liveObjects{0};

}  // namespace

GdiObject::GdiObject() { g_liveObjects.fetch_add(1, std::memory_order_relaxed); }

GdiObject::~GdiObject() { g_liveObjects.fetch_sub(1, std::memory_order_relaxed); }

int liveObjectCount() { return g_liveObjects.load(std::memory_order_relaxed); }

}  // namespace device::gdi
