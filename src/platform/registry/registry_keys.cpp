#include "platform/registry/registry_keys.h"

#include "platform/registry/registry_names.h"
#include "platform/registry/registry_session.h"

namespace device::registry {
namespace {

using detail::Access;
using detail::KeyId;
using detail::Store;

using KeyPath = std::vector<std::u16string_view>;

std::optional<KeyPath> keyPath(const char16_t* subKey) {
  return detail::splitKeyPath(detail::textOf(subKey), MAX_KEY_NAME_CHARS);
}

}  // namespace

LONG createKey(HKEY parent, const char16_t* subKey, HKEY* result, DWORD* disposition) {
  if (result) *result = nullptr;
  const auto path = keyPath(subKey);
  if (!result || !path) return ERROR_INVALID_PARAMETER;
  Access access;
  KeyId key = 0;
  DWORD outcome = REG_OPENED_EXISTING_KEY;
  const LONG status = access.run(parent, Access::Mode::Write, [&](Store& store, KeyId start) {
    key = start;
    for (const auto name : *path) {
      LONG step = store.findChild(key, name, key);
      if (step == ERROR_FILE_NOT_FOUND) {
        step = store.addChild(key, name, key);
        outcome = REG_CREATED_NEW_KEY;
      }
      if (step != ERROR_SUCCESS) return step;
    }
    return ERROR_SUCCESS;
  });
  if (status != ERROR_SUCCESS) return status;
  *result = access.issueHandle(key);
  if (disposition) *disposition = outcome;
  return ERROR_SUCCESS;
}

LONG openKey(HKEY parent, const char16_t* subKey, HKEY* result) {
  if (result) *result = nullptr;
  const auto path = keyPath(subKey);
  if (!result || !path) return ERROR_INVALID_PARAMETER;
  Access access;
  KeyId key = 0;
  const LONG status = access.run(parent, Access::Mode::Read, [&](Store& store, KeyId start) {
    key = start;
    for (const auto name : *path) {
      if (const LONG step = store.findChild(key, name, key); step != ERROR_SUCCESS) return step;
    }
    return ERROR_SUCCESS;
  });
  if (status != ERROR_SUCCESS) return status;
  *result = access.issueHandle(key);
  return ERROR_SUCCESS;
}

LONG deleteKey(HKEY parent, const char16_t* subKey) {
  const auto path = keyPath(subKey);
  if (!path || path->empty()) return ERROR_INVALID_PARAMETER;
  Access access;
  return access.run(parent, Access::Mode::Write, [&](Store& store, KeyId key) {
    for (const auto name : *path) {
      if (const LONG step = store.findChild(key, name, key); step != ERROR_SUCCESS) return step;
    }
    return store.deleteTree(key);
  });
}

LONG closeKey(HKEY key) {
  Access access;
  return access.releaseHandle(key);
}

}  // namespace device::registry
