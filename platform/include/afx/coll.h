// CPtrArray and CPtrList: collections of untyped pointers, which they never own.
#pragma once

#include "win/types.h"

#include <list>
#include <vector>

// Never given any members: it exists so that a POSITION is a pointer type of its own, which
// callers can test for NULL but not look into.
struct __POSITION {};
typedef __POSITION* POSITION;

// Element access goes through vector::at, so an index outside 0 to GetUpperBound() throws
// std::out_of_range. A negative index does too, because the cast to size_t makes it huge.
class CPtrArray {
public:
  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  // -1 for an empty array, so a loop "i <= GetUpperBound()" runs zero times.
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  BOOL IsEmpty() const { return m_data.empty(); }
  // growBy has no effect. New slots are null; shrinking forgets the pointers at the end without
  // freeing what they point to.
  void SetSize(INT_PTR newSize, INT_PTR growBy = -1) { m_data.resize(static_cast<size_t>(newSize), nullptr); }
  void RemoveAll() { m_data.clear(); }
  void* GetAt(INT_PTR i) const { return m_data.at(static_cast<size_t>(i)); }
  void SetAt(INT_PTR i, void* p) { m_data.at(static_cast<size_t>(i)) = p; }
  void*& ElementAt(INT_PTR i) { return m_data.at(static_cast<size_t>(i)); }
  void* operator[](INT_PTR i) const { return GetAt(i); }
  void*& operator[](INT_PTR i) { return ElementAt(i); }
  // The pointer is good only until a call that can reallocate the vector, such as Add or SetSize.
  void** GetData() { return m_data.data(); }
  void SetAtGrow(INT_PTR i, void* p);
  // Returns the index of the new element: adding to an array of 3 gives 3.
  INT_PTR Add(void* p) {
    m_data.push_back(p);
    return GetUpperBound();
  }
  void InsertAt(INT_PTR i, void* p, INT_PTR count = 1);
  void RemoveAt(INT_PTR i, INT_PTR count = 1);

private:
  std::vector<void*> m_data;
};

// A POSITION names an element until that element is removed.
class CPtrList {
public:
  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_list.size()); }
  INT_PTR GetSize() const { return GetCount(); }
  BOOL IsEmpty() const { return m_list.empty(); }

  // The list must not be empty, as front() and back() have no check; test IsEmpty first.
  void*& GetHead() { return m_list.front().data; }
  void*& GetTail() { return m_list.back().data; }
  POSITION GetHeadPosition() const { return m_list.empty() ? nullptr : ToPosition(m_list.front()); }
  POSITION GetTailPosition() const { return m_list.empty() ? nullptr : ToPosition(m_list.back()); }
  // The element at pos; pos moves on to the next (NULL after the last).
  void*& GetNext(POSITION& pos);
  void*& GetPrev(POSITION& pos);
  void*& GetAt(POSITION pos) { return FromPosition(pos)->data; }
  void SetAt(POSITION pos, void* p) { FromPosition(pos)->data = p; }

  POSITION AddHead(void* p);
  POSITION AddTail(void* p);
  POSITION InsertBefore(POSITION pos, void* p);
  POSITION InsertAfter(POSITION pos, void* p);
  void* RemoveHead();
  void* RemoveTail();
  void RemoveAt(POSITION pos);
  void RemoveAll() { m_list.clear(); }
  // Searches after startAfter (from the head when NULL); NULL when not found.
  POSITION Find(void* p, POSITION startAfter = nullptr) const;
  POSITION FindIndex(INT_PTR index) const;

private:
  // A POSITION is the address of one of these nodes. std::list does not move its elements, so the
  // address holds while others come and go, and self leads from the node back to the iterator that
  // insertion and removal in the list need.
  struct Node {
    void* data;
    std::list<Node>::iterator self;
  };
  // The const_cast lets const methods hand out positions that SetAt can later write through.
  static POSITION ToPosition(const Node& n) { return reinterpret_cast<POSITION>(const_cast<Node*>(&n)); }
  // A plain cast without a check: pos must come from this list, name an element still in it, and
  // not be NULL when the result is dereferenced.
  static Node* FromPosition(POSITION pos) { return reinterpret_cast<Node*>(pos); }
  POSITION Insert(std::list<Node>::iterator before, void* p);

  std::list<Node> m_list;
};
