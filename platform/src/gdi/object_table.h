// The handle table of one kind of GDI thing (objects, device contexts): each kind numbers its
// handles in a range of its own, so one kind is never taken for another, and a stale or forged
// handle is refused instead of dereferenced.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace hu::gdi {

template <class T>
class ObjectTable {
public:
  explicit ObjectTable(uintptr_t first) : m_next(first) {}

  void* Add(std::shared_ptr<T> entry) {
    std::lock_guard<std::mutex> guard(m_lock);
    const uintptr_t value = m_next;
    m_next += 4;
    m_entries.emplace(value, std::move(entry));
    return reinterpret_cast<void*>(value);
  }

  std::shared_ptr<T> Find(const void* handle) const {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_entries.find(reinterpret_cast<uintptr_t>(handle));
    return it == m_entries.end() ? nullptr : it->second;
  }

  // Takes the handle out unless keep(entry) says it stays; false for an unknown handle.
  template <class Keep>
  bool Remove(const void* handle, Keep keep) {
    std::shared_ptr<T> removed;  // released after the lock
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_entries.find(reinterpret_cast<uintptr_t>(handle));
    if (it == m_entries.end()) return false;
    if (keep(*it->second)) return true;
    removed = std::move(it->second);
    m_entries.erase(it);
    return true;
  }

private:
  mutable std::mutex m_lock;
  std::unordered_map<uintptr_t, std::shared_ptr<T>> m_entries;
  uintptr_t m_next;
};

}  // namespace hu::gdi
