// The Reg* calls. An open key is a handle-table entry that remembers the key's path; the
// predefined roots are fixed values, never closed.
#include "hu/handle_table.h"
#include "registry_store.h"
#include "win/errors.h"
#include "win/registry.h"

#include <cstring>
#include <memory>

namespace {

using hu::registry::Data;

// Holds the path and no pointer into the registry data, so each call looks the key up afresh and
// an open handle may outlast its key.
class KeyObject final : public hu::KernelObject {
public:
  explicit KeyObject(std::u16string path) : path(std::move(path)) {}
  const std::u16string path;
};

// The path of an open or predefined key; false for anything else.
bool PathOf(HKEY key, std::u16string& path) {
  // Roots are recognised by value first and so never reach the handle table.
  if (auto root = hu::registry::RootName(key); !root.empty()) {
    path = root;
    return true;
  }
  auto object = hu::FindHandleAs<KeyObject>(reinterpret_cast<HANDLE>(key));
  if (!object) return false;
  path = object->path;
  return true;
}

HKEY OpenHandle(std::u16string path) {
  return reinterpret_cast<HKEY>(hu::AddHandle(std::make_shared<KeyObject>(std::move(path))));
}

// Null and the empty string both name the key's unnamed value.
std::u16string_view ValueName(LPCWSTR name) { return name ? name : u""; }

}  // namespace

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, PHKEY result) {
  std::u16string base, path;
  if (!result) return ERROR_INVALID_PARAMETER;
  if (!PathOf(key, base)) return ERROR_INVALID_HANDLE;
  // JoinPath refuses names with control characters. No such key can be stored, so opening one
  // reports it as not found, while RegCreateKeyExW calls the same name an invalid parameter.
  if (!hu::registry::JoinPath(base, subKey, path)) return ERROR_FILE_NOT_FOUND;
  return hu::registry::Read([&](const Data& data) -> LONG {
    if (!data.Find(path)) return ERROR_FILE_NOT_FOUND;
    *result = OpenHandle(path);
    return ERROR_SUCCESS;
  });
}

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY result,
                     LPDWORD disposition) {
  std::u16string base, path;
  if (!result) return ERROR_INVALID_PARAMETER;
  if (!PathOf(key, base)) return ERROR_INVALID_HANDLE;
  if (!hu::registry::JoinPath(base, subKey, path)) return ERROR_INVALID_PARAMETER;
  bool created = false;
  const LONG status = hu::registry::Update([&](Data& data, bool& changed) -> LONG {
    // created speaks of the last key of the path only: parents made on the way do not count, and
    // if the last key exists, so do its parents, and nothing has changed.
    data.Ensure(path, &created);
    changed = created;
    return ERROR_SUCCESS;
  });
  // The handle is made only after the update has succeeded, so a failure leaves *result untouched
  // and no entry in the table.
  if (status != ERROR_SUCCESS) return status;
  *result = OpenHandle(path);
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  std::u16string path;
  if (!PathOf(key, path)) return ERROR_INVALID_HANDLE;
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  return hu::registry::Read([&](const Data& registry) -> LONG {
    const auto* stored = registry.Find(path);
    const auto* value = stored ? stored->FindValue(ValueName(valueName)) : nullptr;
    if (!value) return ERROR_FILE_NOT_FOUND;
    if (type) *type = value->type;
    const auto size = static_cast<DWORD>(value->data.size());
    // A 10-byte value and an 8-byte buffer give ERROR_MORE_DATA with *dataSize set to 10 and no
    // bytes copied, though *type is already filled in. With a null data the call skips this and
    // succeeds, reporting the size alone.
    if (data && *dataSize < size) {
      *dataSize = size;
      return ERROR_MORE_DATA;
    }
    if (data && size) std::memcpy(data, value->data.data(), size);
    if (dataSize) *dataSize = size;
    return ERROR_SUCCESS;
  });
}

LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
  std::u16string path;
  if (!PathOf(key, path)) return ERROR_INVALID_HANDLE;
  if (!data && dataSize) return ERROR_INVALID_PARAMETER;
  // Null data passes only with a size of 0, which makes an empty value.
  std::vector<BYTE> bytes(data, data + dataSize);
  return hu::registry::Update([&](Data& registry, bool& changed) -> LONG {
    // A key removed from the file behind our back comes back with the value.
    changed = registry.Ensure(path).SetValue(ValueName(valueName), type, std::move(bytes));
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteValueW(HKEY key, LPCWSTR valueName) {
  std::u16string path;
  if (!PathOf(key, path)) return ERROR_INVALID_HANDLE;
  return hu::registry::Update([&](Data& registry, bool& changed) -> LONG {
    // Looks before it calls Ensure, which would otherwise create a missing key just to delete
    // nothing from it. Find gives read-only access, hence the second lookup for the change.
    const auto* stored = registry.Find(path);
    if (!stored || !stored->FindValue(ValueName(valueName))) return ERROR_FILE_NOT_FOUND;
    changed = registry.Ensure(path).DeleteValue(ValueName(valueName));
    return ERROR_SUCCESS;
  });
}

LONG RegCloseKey(HKEY key) {
  if (!hu::registry::RootName(key).empty()) return ERROR_SUCCESS;
  const auto handle = reinterpret_cast<HANDLE>(key);
  // The type check keeps a handle of another kind, such as a process, from being removed here.
  if (!hu::FindHandleAs<KeyObject>(handle)) return ERROR_INVALID_HANDLE;
  hu::RemoveHandle(handle);
  return ERROR_SUCCESS;
}
