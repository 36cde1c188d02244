#include "platform/registry/registry_database.h"

#include "platform/registry/registry_session.h"

namespace device::registry {

bool openRegistry(const std::string& path) {
  detail::Access access;
  access.closeStore();
  access.state().path = path;
  return access.store() != nullptr;
}

void closeRegistry() {
  detail::Access access;
  access.closeStore();
  access.state().path.clear();
}

}  // namespace device::registry
