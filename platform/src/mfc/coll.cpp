/*
 * Implements an array and a list of untyped pointers over standard containers; removing a pointer
 * does not free what it points to. A list POSITION stands for a node, and each node keeps its own
 * iterator in self, so a POSITION leads back to its place in the list without a search.
 */
#include "afx/coll.h"

void CPtrArray::SetAtGrow(INT_PTR i, void* p) {
  if (i >= GetSize()) SetSize(i + 1);
  SetAt(i, p);
}

void CPtrArray::InsertAt(INT_PTR i, void* p, INT_PTR count) {
  // Fills the gap first: with 2 elements, an insert at 5 grows the array to 5, and the new pointer
  // lands at index 5.
  if (i > GetSize()) SetSize(i);
  m_data.insert(m_data.begin() + i, static_cast<size_t>(count), p);
}

void CPtrArray::RemoveAt(INT_PTR i, INT_PTR count) { m_data.erase(m_data.begin() + i, m_data.begin() + i + count); }

POSITION CPtrList::Insert(std::list<Node>::iterator before, void* p) {
  auto it = m_list.insert(before, Node{p, {}});
  // Known only after the insertion; the methods that take a POSITION rely on it.
  it->self = it;
  return ToPosition(*it);
}

void*& CPtrList::GetNext(POSITION& pos) {
  Node* n = FromPosition(pos);
  auto next = std::next(n->self);
  // Null ends the walk; the reference returned still belongs to the node that pos named on entry.
  pos = next == m_list.end() ? nullptr : ToPosition(*next);
  return n->data;
}

void*& CPtrList::GetPrev(POSITION& pos) {
  Node* n = FromPosition(pos);
  pos = n->self == m_list.begin() ? nullptr : ToPosition(*std::prev(n->self));
  return n->data;
}

POSITION CPtrList::AddHead(void* p) { return Insert(m_list.begin(), p); }
POSITION CPtrList::AddTail(void* p) { return Insert(m_list.end(), p); }
POSITION CPtrList::InsertBefore(POSITION pos, void* p) { return pos ? Insert(FromPosition(pos)->self, p) : AddHead(p); }
POSITION CPtrList::InsertAfter(POSITION pos, void* p) {
  return pos ? Insert(std::next(FromPosition(pos)->self), p) : AddTail(p);
}

void* CPtrList::RemoveHead() {
  void* p = m_list.front().data;
  m_list.pop_front();
  return p;
}

void* CPtrList::RemoveTail() {
  void* p = m_list.back().data;
  m_list.pop_back();
  return p;
}

void CPtrList::RemoveAt(POSITION pos) { m_list.erase(FromPosition(pos)->self); }

POSITION CPtrList::Find(void* p, POSITION startAfter) const {
  // The search starts behind startAfter, so passing the last hit back finds the next duplicate.
  auto it = startAfter ? std::next(FromPosition(startAfter)->self) : const_cast<std::list<Node>&>(m_list).begin();
  for (; it != m_list.end(); ++it)
    if (it->data == p) return ToPosition(*it);
  return nullptr;
}

POSITION CPtrList::FindIndex(INT_PTR index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  auto it = m_list.begin();
  std::advance(it, index);
  return ToPosition(*it);
}
