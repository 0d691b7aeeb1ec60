/*
 * Keeps an owned, lock-guarded list of phone book records, with a selection, a changed flag and a
 * cursor that shortens access by index. Adding or removing a record goes through OnListChanged,
 * which drops the cursor so that it cannot point at a freed node. LoadList empties the list and
 * leaves the refill to the registered loader host, as the loader mode directs. Record pointers are
 * handed out beyond the lock, so they last only until the record is removed.
 */
#include <windows.h>
#include "bt/include/GPBMgr.h"

#include <new>
#include <string_view>

namespace {

GPBRecord* RecordOf(void* pValue) { return static_cast<GPBRecord*>(pValue); }

}  // namespace

GPBMgrCommon::~GPBMgrCommon() { RemoveAll(); }

void GPBMgrCommon::SetState(uint32_t u4State) {
  PB_LOCK(m_rStateCS);
  m_u4State = u4State;
}

uint32_t GPBMgrCommon::GetState() {
  PB_LOCK(m_rStateCS);
  return m_u4State;
}

uint32_t GPBMgrCommon::GetCount() {
  PB_LOCK(m_rPBListCS);
  return m_Records.GetCount();
}

int32_t GPBMgrCommon::GetCurSel() {
  PB_LOCK(m_rPBListCS);
  return m_i4CurSel;
}

bool GPBMgrCommon::IsChanged() {
  PB_LOCK(m_rPBListCS);
  return m_fgChanged;
}

void GPBMgrCommon::SetUnchanged() {
  PB_LOCK(m_rPBListCS);
  m_fgChanged = false;
}

// Takes no lock itself: its callers hold m_rPBListCS, and the cursor and the list have to change
// under one hold.
void GPBMgrCommon::OnListChanged() {
  m_CursorPos = nullptr;
  m_i4CursorIndex = -1;
  m_fgChanged = true;
}

GPBRecord* GPBMgrCommon::GetAt(int32_t i4Index) {
  PB_LOCK(m_rPBListCS);
  if (i4Index < 0 || static_cast<uint32_t>(i4Index) >= m_Records.GetCount()) return nullptr;
  GPOSITION pos = m_Records.GetHeadPosition();
  int32_t i4At = 0;
  // Walking on from the cursor saves steps: with it at 5, index 7 takes two, while index 3 lies
  // behind it and takes three from the head.
  if (m_CursorPos && m_i4CursorIndex <= i4Index) {
    pos = m_CursorPos;
    i4At = m_i4CursorIndex;
  }
  for (; i4At < i4Index; ++i4At) m_Records.GetNext(pos);
  m_CursorPos = pos;
  m_i4CursorIndex = i4Index;
  return RecordOf(pos->pValue);
}

GPBRecord* GPBMgrCommon::FindByNumber(const char16_t* pszNumber) {
  if (!pszNumber) return nullptr;
  std::u16string_view number(pszNumber);
  if (number.size() < 4) return nullptr;

  GPBRecord* pFound = nullptr;
  {
    PB_LOCK(m_rPBListCS);
    for (GPOSITION pos = m_Records.GetHeadPosition(); pos && !pFound;) {
      GPBRecord* pRecord = RecordOf(m_Records.GetNext(pos));
      for (uint32_t u4Key : kNumberKeys) {
        const char16_t* pszField = pRecord->GetText(u4Key);
        if (pszField && number == pszField) {
          pFound = pRecord;
          break;
        }
      }
    }
  }
  // A nameless match hides later ones: the caller shows a number without a name either way.
  return pFound && pFound->GetName()[0] ? pFound : nullptr;
}

GPBRecord* GPBMgrCommon::NewRecord(int bAtHead) {
  PB_LOCK(m_rPBListCS);
  GPBRecord* pNew = new (std::nothrow) GPBRecord;
  if (!pNew) return nullptr;
  // The selection follows its record down one place; the old count bounds it, so a selected last
  // record keeps its index.
  if (bAtHead && m_i4CurSel != -1) SetCurSel(m_i4CurSel + 1);
  if (!(bAtHead ? m_Records.AddHead(pNew) : m_Records.AddTail(pNew))) {
    delete pNew;
    return nullptr;
  }
  OnListChanged();
  return pNew;
}

// The record goes first because RemoveNode may free the node that holds the pointer to it.
void GPBMgrCommon::DeleteNode(GPtrNode* pNode) {
  delete RecordOf(pNode->pValue);
  m_Records.RemoveNode(pNode);
  OnListChanged();
}

uint32_t GPBMgrCommon::RemoveAt(int32_t i4Index) {
  if (i4Index < 0) return 1;
  PB_LOCK(m_rPBListCS);
  // GetAt leaves m_CursorPos on the node it found, and the lock, still held here, keeps it there
  // for DeleteNode. GetAt locks again, so the lock must be re-entrant.
  if (!GetAt(i4Index)) return 1;
  DeleteNode(m_CursorPos);
  return 0;
}

uint32_t GPBMgrCommon::Remove(GPBRecord* pRecord) {
  if (!pRecord) return 1;
  PB_LOCK(m_rPBListCS);
  for (GPOSITION pos = m_Records.GetHeadPosition(); pos; pos = pos->pNext) {
    if (pos->pValue == pRecord) {
      DeleteNode(pos);
      return 0;
    }
  }
  return 1;
}

uint32_t GPBMgrCommon::RemoveAll() {
  PB_LOCK(m_rPBListCS);
  // Emptying a list that is already empty does not count as a change.
  if (m_Records.GetCount()) OnListChanged();
  for (GPOSITION pos = m_Records.GetHeadPosition(); pos;) delete RecordOf(m_Records.GetNext(pos));
  m_Records.RemoveAll();
  m_CursorPos = nullptr;
  m_i4CursorIndex = -1;
  m_i4CurSel = -1;
  return 0;
}

uint32_t GPBMgrCommon::SetCurSel(int32_t i4Index) {
  PB_LOCK(m_rPBListCS);
  // -1 means no selection. The count is cast to signed because in an unsigned comparison -1 would
  // become the largest value and be refused.
  if (i4Index < -1 || i4Index >= static_cast<int32_t>(m_Records.GetCount())) return 1;
  m_i4CurSel = i4Index;
  return 0;
}

uint32_t GPBMgrCommon::LoadList(E_PB_TYPE eList) {
  RemoveAll();
  uint32_t u4Mode = GPBMgrContext::GetLoaderMode();
  if (u4Mode == PB_LOADER_BOOT) {
    OutputDebugStringW(eList == E_PB_ALL_HISTORY ? u"\n[App] PBAP Define ALL History Boot Loader Obj \n"
                                                 : u"\n[App] PBAP Define Boot Loader Obj \n");
  } else if (u4Mode == PB_LOADER_LOCAL) {
    OutputDebugStringW(u"\n[App] PBAP Define Local Loader Obj \n");
  } else {
    // In another loader mode the list simply stays empty, and that is still reported as success.
    return 0;
  }
  if (GPBLoaderHost* pHost = GPBMgrContext::GetLoaderHost()) pHost->LoadList(u4Mode, eList);
  return 0;
}
