// The phone-book managers: the contacts and the call-history lists held in memory, one manager per
// list, handed out by GPBMgrContext.
#pragma once

#include "GPBLock.h"
#include "GPBRecord.h"
#include "GPtrList.h"
#include "PBTypes.h"

#include <cstdint>

class GPBMgrCommon {
public:
  explicit GPBMgrCommon(E_PB_TYPE eType) : m_eType(eType) {}
  virtual ~GPBMgrCommon();
  GPBMgrCommon(const GPBMgrCommon&) = delete;
  GPBMgrCommon& operator=(const GPBMgrCommon&) = delete;

  // Results 0 done, 1 failed, unless stated.
  virtual void SetState(uint32_t u4State);
  virtual uint32_t GetCount();
  virtual GPBRecord* GetAt(int32_t i4Index);  // NULL when out of range
  // The first record with the number as its cell, home, work or fax number, when it has a name.
  virtual GPBRecord* FindByNumber(const char16_t* pszNumber);
  virtual GPBRecord* NewRecord(int bAtHead);  // NULL when no record can be made
  virtual uint32_t RemoveAt(int32_t i4Index);
  virtual uint32_t Remove(GPBRecord* pRecord);
  virtual uint32_t RemoveAll();
  virtual uint32_t SetCurSel(int32_t i4Index);  // -1 for none
  virtual uint32_t Load() = 0;                  // empties the list, then loads by the loader mode

  E_PB_TYPE GetType() const { return m_eType; }
  uint32_t GetState();
  void ResetState() { SetState(PB_STATE_NONE); }
  int32_t GetCurSel();

  // Whether the list differs from what it last read from or wrote to its local files: records
  // were added or removed since. Writing the files back is only needed then.
  bool IsChanged();
  void SetUnchanged();

protected:
  // Empties the list and asks the loaders for list `eList`.
  uint32_t LoadList(E_PB_TYPE eList);

  GPBCritSect m_rStateCS;
  uint32_t m_u4State = PB_STATE_NONE;
  GPBCritSect m_rPBListCS;
  int32_t m_i4CurSel = -1;

private:
  static constexpr uint32_t kNumberKeys[] = {PB_FIELD_CELL, PB_FIELD_HOME, PB_FIELD_WORK, PB_FIELD_FAX};
  // Every change of the list: the walk of GetAt starts again from the head, and the list no
  // longer matches its files.
  void OnListChanged();
  void DeleteNode(GPtrNode* pNode);

  GPtrList m_Records;  // GPBRecord pointers in display order; the manager owns the records
  // Where the last GetAt ended: reading a list in order walks each node once.
  GPOSITION m_CursorPos = nullptr;
  int32_t m_i4CursorIndex = -1;
  bool m_fgChanged = false;
  E_PB_TYPE m_eType;
};

class GPBMgrContact : public GPBMgrCommon {
public:
  GPBMgrContact() : GPBMgrCommon(E_PB_CONTACT) {}
  uint32_t Load() override { return LoadList(E_PB_CONTACT); }
};

class GPBMgrAcceped : public GPBMgrCommon {
public:
  GPBMgrAcceped() : GPBMgrCommon(E_PB_RECEIVED) {}
  uint32_t Load() override { return LoadList(E_PB_RECEIVED); }
};

class GPBMgrDialout : public GPBMgrCommon {
public:
  GPBMgrDialout() : GPBMgrCommon(E_PB_DIALED) {}
  uint32_t Load() override { return LoadList(E_PB_DIALED); }
};

class GPBMgrMissed : public GPBMgrCommon {
public:
  GPBMgrMissed() : GPBMgrCommon(E_PB_MISSED) {}
  uint32_t Load() override { return LoadList(E_PB_MISSED); }
};

// All calls: a view over the received, dialed and missed lists, in that order. It holds no records.
class GPBMgrAllHistory : public GPBMgrCommon {
public:
  GPBMgrAllHistory();  // takes (and so creates) the three history managers from the context

  void SetState(uint32_t u4State) override;
  uint32_t GetCount() override;
  GPBRecord* GetAt(int32_t i4Index) override;
  GPBRecord* FindByNumber(const char16_t* pszNumber) override;
  uint32_t RemoveAt(int32_t i4Index) override { return 0; }
  uint32_t Remove(GPBRecord* pRecord) override { return 1; }
  uint32_t RemoveAll() override;
  uint32_t SetCurSel(int32_t i4Index) override;
  uint32_t Load() override { return LoadList(E_PB_ALL_HISTORY); }

private:
  GPBMgrCommon* m_pAcceped;
  GPBMgrCommon* m_pDialout;
  GPBMgrCommon* m_pMissed;
};

// The loaders behind Load: the boot loader for loader mode 1, the local loader for mode 2. The call
// application, which owns them, installs itself here; without it Load only empties the list.
class GPBLoaderHost {
public:
  virtual void LoadList(uint32_t u4LoaderMode, E_PB_TYPE eList) = 0;

protected:
  ~GPBLoaderHost() = default;
};

// The one set of managers of the program, each made on first use by whichever thread asks first.
class GPBMgrContext {
public:
  static GPBMgrCommon* GetContactMgr();
  static GPBMgrCommon* GetAccepedMgr();
  static GPBMgrCommon* GetDialoutMgr();
  static GPBMgrCommon* GetMissedMgr();
  static GPBMgrCommon* GetAllHistoryMgr();
  static GPBMgrCommon* GetMGRCommon(E_PB_TYPE eType);  // NULL for a value that names no list

  static void SetLoaderMode(uint32_t u4Mode);
  static uint32_t GetLoaderMode();
  static void SetLoaderHost(GPBLoaderHost* pHost);
  static GPBLoaderHost* GetLoaderHost();
};

// The contact whose number this is, or NULL (also for a NULL number).
GPBRecord* FindContactByNumber(const char16_t* pszNumber);
