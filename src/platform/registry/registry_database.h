// Which database file is the registry.
#pragma once

#include <string>

namespace device::registry {

// Opens (creating it and its folder if needed) the database at `path` and
// makes it the registry, closing any previous one. Without it the first call
// opens `<device::config().homeDirectory>/registry.sqlite3`.
bool openRegistry(const std::string& path);
// Closes the database; every open handle becomes invalid. The next call opens
// the one in the home folder again.
void closeRegistry();

}  // namespace device::registry
