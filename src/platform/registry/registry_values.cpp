#include "platform/registry/registry_values.h"

#include <algorithm>

#include "platform/registry/registry_names.h"
#include "platform/registry/registry_session.h"

namespace device::registry {
namespace {

using detail::Access;
using detail::KeyId;
using detail::Store;
using detail::StoredValue;

DWORD sizeOf(const std::vector<std::uint8_t>& data) { return static_cast<DWORD>(data.size()); }

}  // namespace

LONG setValue(HKEY key, const char16_t* name, DWORD type, const std::uint8_t* data, DWORD bytes) {
  const std::u16string_view valueName = detail::textOf(name);
  if (valueName.size() > MAX_VALUE_NAME_CHARS || bytes > MAX_VALUE_DATA_BYTES || (!data && bytes > 0)) {
    return ERROR_INVALID_PARAMETER;
  }
  const std::span<const std::uint8_t> content(data, data ? bytes : 0);
  Access access;
  return access.run(key, Access::Mode::Write,
                    [&](Store& store, KeyId id) { return store.setValue(id, valueName, type, content); });
}

LONG queryValue(HKEY key, const char16_t* name, DWORD* type, std::uint8_t* data, DWORD* dataBytes) {
  const std::u16string_view valueName = detail::textOf(name);
  if (valueName.size() > MAX_VALUE_NAME_CHARS || (data && !dataBytes)) return ERROR_INVALID_PARAMETER;
  StoredValue value;
  {
    Access access;
    const LONG status = access.run(key, Access::Mode::Read,
                                   [&](Store& store, KeyId id) { return store.findValue(id, valueName, value); });
    if (status != ERROR_SUCCESS) return status;
  }
  if (type) *type = value.type;
  const bool fits = !data || value.data.size() <= *dataBytes;
  if (dataBytes) *dataBytes = sizeOf(value.data);
  if (!fits) return ERROR_MORE_DATA;
  if (data) std::copy(value.data.begin(), value.data.end(), data);
  return ERROR_SUCCESS;
}

LONG enumValue(HKEY key, DWORD index, char16_t* name, DWORD* nameChars, DWORD* type, std::uint8_t* data,
               DWORD* dataBytes) {
  if (!name || !nameChars || (data && !dataBytes)) return ERROR_INVALID_PARAMETER;
  StoredValue value;
  {
    Access access;
    const LONG status =
        access.run(key, Access::Mode::Read, [&](Store& store, KeyId id) { return store.valueAt(id, index, value); });
    if (status != ERROR_SUCCESS) return status;
  }
  if (type) *type = value.type;
  // The capacity must leave room for the terminator.
  const bool fits = value.name.size() < *nameChars && (!data || value.data.size() <= *dataBytes);
  *nameChars = static_cast<DWORD>(value.name.size());
  if (dataBytes) *dataBytes = sizeOf(value.data);
  if (!fits) return ERROR_MORE_DATA;
  std::copy(value.name.begin(), value.name.end(), name);
  name[value.name.size()] = u'\0';
  if (data) std::copy(value.data.begin(), value.data.end(), data);
  return ERROR_SUCCESS;
}

}  // namespace device::registry
