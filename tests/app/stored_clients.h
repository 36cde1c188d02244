// The client entries a device has stored in its home folder, read back by a
// test once the device has stopped, or stored there before it starts.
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

// Replaces the stored list; false when it could not be stored.
bool StoreClients(const std::string& home, const std::vector<StoredClient>& clients);

}  // namespace app_test
