/*
 * A doubly linked list of untyped pointers that recycles its nodes. Removed nodes go to a free
 * list chained through pNext, and TakeNode reuses them before allocating. The list owns its nodes
 * but not the values, which the caller must free.
 */
#include "bt/include/GPtrList.h"

#include <new>

GPtrList::~GPtrList() { RemoveAll(); }

GPtrNode* GPtrList::TakeNode() {
  GPtrNode* pNode = m_pFree;
  if (pNode) {
    m_pFree = pNode->pNext;
    *pNode = GPtrNode{};
  } else {
    pNode = new (std::nothrow) GPtrNode{};
  }
  return pNode;
}

GPtrNode* GPtrList::AddHead(void* pValue) {
  GPtrNode* pNode = TakeNode();
  if (!pNode) return nullptr;
  pNode->pValue = pValue;
  pNode->pNext = m_pHead;
  if (m_pHead) {
    m_pHead->pPrev = pNode;
  } else {
    m_pTail = pNode;
  }
  m_pHead = pNode;
  ++m_u4Count;
  return pNode;
}

GPtrNode* GPtrList::AddTail(void* pValue) {
  GPtrNode* pNode = TakeNode();
  if (!pNode) return nullptr;
  pNode->pValue = pValue;
  pNode->pPrev = m_pTail;
  if (m_pTail) {
    m_pTail->pNext = pNode;
  } else {
    m_pHead = pNode;
  }
  m_pTail = pNode;
  ++m_u4Count;
  return pNode;
}

void GPtrList::RemoveNode(GPtrNode* pNode) {
  if (!pNode || m_u4Count == 0) return;
  (pNode->pPrev ? pNode->pPrev->pNext : m_pHead) = pNode->pNext;
  (pNode->pNext ? pNode->pNext->pPrev : m_pTail) = pNode->pPrev;
  // With the last node gone the recycled ones are freed too. The relinking above has already set
  // m_pHead to null, so RemoveAll does not free pNode a second time.
  if (--m_u4Count == 0) {
    delete pNode;
    RemoveAll();
    return;
  }
  pNode->pNext = m_pFree;
  m_pFree = pNode;
}

void GPtrList::RemoveAll() {
  FreeNodes(m_pHead);
  FreeNodes(m_pFree);
  m_pHead = m_pTail = m_pFree = nullptr;
  m_u4Count = 0;
}

void GPtrList::FreeNodes(GPtrNode* pFirst) {
  while (pFirst) {
    GPtrNode* pNext = pFirst->pNext;
    delete pFirst;
    pFirst = pNext;
  }
}

void* GPtrList::GetNext(GPOSITION& pos) const {
  if (!pos) return nullptr;
  void* pValue = pos->pValue;
  pos = pos->pNext;
  return pValue;
}
