// The linked list of pointers under the phone-book lists and their loaders. The list never owns
// the values it holds; its nodes are its own. A removed node is kept for the next addition until
// the list becomes empty, when every node goes back to the heap.
#pragma once

#include <cstdint>

struct GPtrNode {
  GPtrNode* pNext;
  GPtrNode* pPrev;
  void* pValue;
};

// A place in the list: the node whose value comes next, NULL past the end.
using GPOSITION = GPtrNode*;

class GPtrList {
public:
  GPtrList() = default;
  virtual ~GPtrList();
  GPtrList(const GPtrList&) = delete;
  GPtrList& operator=(const GPtrList&) = delete;

  // The new node, or NULL when none can be had (the list is unchanged).
  GPtrNode* AddHead(void* pValue);
  GPtrNode* AddTail(void* pValue);
  // Unlinks a node of this list.
  void RemoveNode(GPtrNode* pNode);
  void RemoveAll();

  GPOSITION GetHeadPosition() const { return m_pHead; }
  // The value at the position; the position moves on to the next node.
  void* GetNext(GPOSITION& pos) const;
  uint32_t GetCount() const { return m_u4Count; }

private:
  GPtrNode* TakeNode();
  void FreeNodes(GPtrNode* pFirst);

  GPtrNode* m_pHead = nullptr;
  GPtrNode* m_pTail = nullptr;
  GPtrNode* m_pFree = nullptr;  // chained through pNext
  uint32_t m_u4Count = 0;
};
