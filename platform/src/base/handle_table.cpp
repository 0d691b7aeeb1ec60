#include "hu/handle_table.h"

#include "win/errors.h"

#include <mutex>
#include <unordered_map>

namespace hu {
namespace {

struct Table {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> entries;
  std::unordered_map<KernelObject*, int> openCounts;
  // Handles are multiples of 4 as on Windows; they start high so small integers
  // that leak into a handle parameter are never mistaken for one.
  uintptr_t next = 0x1000;
};

Table& TheTable() {
  static Table* table = new Table;  // outlives static destructors of other units
  return *table;
}

}  // namespace

HANDLE AddHandle(std::shared_ptr<KernelObject> object) {
  if (!object) return nullptr;
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.lock);
  uintptr_t value = t.next;
  t.next += 4;
  ++t.openCounts[object.get()];
  t.entries.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> FindHandle(HANDLE handle) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.entries.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.entries.end()) return nullptr;
  return it->second;
}

bool RemoveHandle(HANDLE handle) {
  std::shared_ptr<KernelObject> object;
  bool last = false;
  {
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.entries.find(reinterpret_cast<uintptr_t>(handle));
    if (it == t.entries.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return false;
    }
    object = std::move(it->second);
    t.entries.erase(it);
    auto count = t.openCounts.find(object.get());
    if (--count->second == 0) {
      t.openCounts.erase(count);
      last = true;
    }
  }
  // Outside the table lock: closing may wake waiters or end a thread object.
  if (last) object->OnLastHandleClosed();
  return true;
}

HANDLE DuplicateObjectHandle(HANDLE handle) {
  auto object = FindHandle(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return AddHandle(std::move(object));
}

}  // namespace hu
