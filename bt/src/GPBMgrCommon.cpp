#include <new>
#include <string_view>
#include <windows.h>

#include "GPBMgr.h"

GPBMgrCommon::~GPBMgrCommon() = default;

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
  return static_cast<uint32_t>(m_Records.size());
}

int32_t GPBMgrCommon::GetCurSel() {
  PB_LOCK(m_rPBListCS);
  return m_i4CurSel;
}

GPBRecord* GPBMgrCommon::GetAt(int32_t i4Index) {
  PB_LOCK(m_rPBListCS);
  if (i4Index < 0 || static_cast<size_t>(i4Index) >= m_Records.size()) return nullptr;
  return m_Records[i4Index].get();
}

GPBRecord* GPBMgrCommon::FindByNumber(const char16_t* pszNumber) {
  if (!pszNumber) return nullptr;
  std::u16string_view number(pszNumber);
  if (number.size() < 4) return nullptr;

  GPBRecord* pFound = nullptr;
  {
    PB_LOCK(m_rPBListCS);
    for (const auto& pRecord : m_Records) {
      for (uint32_t u4Key : kNumberKeys) {
        const char16_t* pszField = pRecord->GetText(u4Key);
        if (pszField && number == pszField) {
          pFound = pRecord.get();
          break;
        }
      }
      if (pFound) break;
    }
  }
  // A nameless match hides later ones: the caller shows a number without a name either way.
  return pFound && pFound->GetName()[0] ? pFound : nullptr;
}

GPBRecord* GPBMgrCommon::NewRecord(int bAtHead) {
  PB_LOCK(m_rPBListCS);
  std::unique_ptr<GPBRecord> pRecord(new (std::nothrow) GPBRecord);
  if (!pRecord) return nullptr;
  GPBRecord* pNew = pRecord.get();
  try {
    if (bAtHead) {
      // The selection follows its record down one place; the old count bounds it, so a selected
      // last record keeps its index.
      if (m_i4CurSel != -1) SetCurSel(m_i4CurSel + 1);
      m_Records.insert(m_Records.begin(), std::move(pRecord));
    } else {
      m_Records.push_back(std::move(pRecord));
    }
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return pNew;
}

uint32_t GPBMgrCommon::RemoveAt(int32_t i4Index) {
  if (i4Index < 0) return 1;
  PB_LOCK(m_rPBListCS);
  if (static_cast<size_t>(i4Index) >= m_Records.size()) return 1;
  m_Records.erase(m_Records.begin() + i4Index);
  return 0;
}

uint32_t GPBMgrCommon::Remove(GPBRecord* pRecord) {
  if (!pRecord) return 1;
  PB_LOCK(m_rPBListCS);
  for (auto it = m_Records.begin(); it != m_Records.end(); ++it) {
    if (it->get() == pRecord) {
      m_Records.erase(it);
      return 0;
    }
  }
  return 1;
}

uint32_t GPBMgrCommon::RemoveAll() {
  PB_LOCK(m_rPBListCS);
  m_Records.clear();
  m_i4CurSel = -1;
  return 0;
}

uint32_t GPBMgrCommon::SetCurSel(int32_t i4Index) {
  PB_LOCK(m_rPBListCS);
  if (i4Index < -1 || i4Index >= static_cast<int32_t>(m_Records.size())) return 1;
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
    return 0;
  }
  if (GPBLoaderHost* pHost = GPBMgrContext::GetLoaderHost()) pHost->LoadList(u4Mode, eList);
  return 0;
}
