/*
 * Holds the process-wide set of phone book managers, one slot for each list type, together with
 * the loader mode and loader host they read. A getter creates its manager on first use through
 * GetOrCreate, and GetMGRCommon picks the getter by list type. The context owns the managers, so
 * callers must not delete what they get.
 */
#include <windows.h>
#include "bt/include/GPBMgr.h"

#include <atomic>
#include <mutex>
#include <new>

namespace {

enum Slot { CONTACT, ACCEPED, MISSED, DIALOUT, ALL_HISTORY, SLOTS };

struct Context {
  // Recursive: building the combined list asks for the three history managers while it holds it.
  std::recursive_mutex creationLock;
  // The combined list sits last so that it goes first at exit, before the lists it points at.
  std::unique_ptr<GPBMgrCommon> apMgr[SLOTS];
  // Atomic because the mode and the host are read and written without creationLock.
  std::atomic<uint32_t> u4LoaderMode{PB_LOADER_NONE};
  std::atomic<GPBLoaderHost*> pLoaderHost{nullptr};
};

Context& TheContext() {
  static Context context;
  return context;
}

template <typename Mgr>
GPBMgrCommon* GetOrCreate(Slot slot) {
  Context& context = TheContext();
  std::lock_guard<std::recursive_mutex> lock(context.creationLock);
  // When memory runs out the slot stays null, so the caller gets null and the next request tries
  // again.
  if (!context.apMgr[slot]) context.apMgr[slot].reset(new (std::nothrow) Mgr);
  return context.apMgr[slot].get();
}

}  // namespace

GPBMgrCommon* GPBMgrContext::GetContactMgr() { return GetOrCreate<GPBMgrContact>(CONTACT); }
GPBMgrCommon* GPBMgrContext::GetAccepedMgr() { return GetOrCreate<GPBMgrAcceped>(ACCEPED); }
GPBMgrCommon* GPBMgrContext::GetDialoutMgr() { return GetOrCreate<GPBMgrDialout>(DIALOUT); }
GPBMgrCommon* GPBMgrContext::GetMissedMgr() { return GetOrCreate<GPBMgrMissed>(MISSED); }
GPBMgrCommon* GPBMgrContext::GetAllHistoryMgr() { return GetOrCreate<GPBMgrAllHistory>(ALL_HISTORY); }

GPBMgrCommon* GPBMgrContext::GetMGRCommon(E_PB_TYPE eType) {
  WCHAR szTrace[96];
  // The fixed text is 55 units and an int prints as at most 11, so with the terminator 67 of the
  // 96 units are used.
  wsprintfW(szTrace, u"\n[App] GPBMgrContext::GetMGRCommon(E_PB_TYPE eType): %d \n", static_cast<int>(eType));
  OutputDebugStringW(szTrace);
  switch (eType) {
    case E_PB_ALL_HISTORY: return GetAllHistoryMgr();
    case E_PB_RECEIVED: return GetAccepedMgr();
    case E_PB_DIALED: return GetDialoutMgr();
    case E_PB_MISSED: return GetMissedMgr();
    case E_PB_CONTACT: return GetContactMgr();
    // A type without a manager of its own gives null, which callers have to check.
    default: return nullptr;
  }
}

void GPBMgrContext::SetLoaderMode(uint32_t u4Mode) { TheContext().u4LoaderMode = u4Mode; }
uint32_t GPBMgrContext::GetLoaderMode() { return TheContext().u4LoaderMode; }
void GPBMgrContext::SetLoaderHost(GPBLoaderHost* pHost) { TheContext().pLoaderHost = pHost; }
GPBLoaderHost* GPBMgrContext::GetLoaderHost() { return TheContext().pLoaderHost; }

GPBRecord* FindContactByNumber(const char16_t* pszNumber) {
  if (!pszNumber) return nullptr;
  GPBMgrCommon* pMgr = GPBMgrContext::GetContactMgr();
  return pMgr ? pMgr->FindByNumber(pszNumber) : nullptr;
}
