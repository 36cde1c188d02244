// Creating, opening, deleting and closing the registry's keys.
#pragma once

#include "platform/registry/registry.h"

namespace device::registry {

// Deletes the key `subKey` of `parent` with all its values and sub-keys.
// ERROR_FILE_NOT_FOUND when it does not exist. An empty path is refused: a
// handle cannot delete its own key.
LONG deleteKey(HKEY parent, const char16_t* subKey);
// Opens `subKey` of `parent`, creating every missing key along the path; a
// null or empty path opens `parent`'s own key again. `*result` is null on
// failure. `disposition` (may be null) tells whether the last key was new.
LONG createKey(HKEY parent, const char16_t* subKey, HKEY* result, DWORD* disposition);
// As createKey without creating: ERROR_FILE_NOT_FOUND when a key is missing.
LONG openKey(HKEY parent, const char16_t* subKey, HKEY* result);
LONG closeKey(HKEY key);

}  // namespace device::registry
