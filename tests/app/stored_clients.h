// The client entries a device has stored in its home folder, read back by a
// test once the device has stopped.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app_test {

struct StoredClient {
  std::u16string name;
  std::u16string host;
};

// In the registry's order; nothing when the registry cannot be opened or
// holds no list.
std::optional<std::vector<StoredClient>> StoredClients(const std::string& home);

}  // namespace app_test
