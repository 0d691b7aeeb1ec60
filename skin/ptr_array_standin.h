// Stand-in for the framework's array of pointers until the MFC subset provides CPtrArray;
// only the members the skin lists use. Removed when the framework's array lands.
#pragma once

#include <vector>

#include "win/types.h"

class CPtrArray {
 public:
  CPtrArray() = default;
  CPtrArray(const CPtrArray&) = delete;
  CPtrArray& operator=(const CPtrArray&) = delete;

  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
  void* GetAt(INT_PTR i) const { return m_items[static_cast<size_t>(i)]; }
  void* operator[](INT_PTR i) const { return GetAt(i); }
  INT_PTR Add(void* p) {
    m_items.push_back(p);
    return GetSize() - 1;
  }
  void RemoveAll() { m_items.clear(); }

 private:
  std::vector<void*> m_items;
};
