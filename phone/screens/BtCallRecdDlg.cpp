/*
 * Shows the phone's call history as a list and fetches it when needed. RefreshList has LoadHistory
 * choose between a download from the phone and the local files, then ShowHistory either draws the
 * list or starts the load under a status text. A download is followed through OnScreenMessage,
 * which counts the records and ends in OnDownloadComplete or OnDownloadState. The current list,
 * g_pHistoryMgr, and the fetch flags are globals, so they outlast the dialog; the manager can be
 * null and is checked before its methods are called.
 */
#include "BtCallRecdDlg.h"

#include "bt/include/BtAppPacket.h"
#include "bt/include/BtMessages.h"
#include "bt/include/GPBBootLoader.h"
#include "bt/include/GPBMgr.h"
#include "bt/include/PBGlobals.h"
#include "bt/include/PBLocalFiles.h"
#include "phone/common/BtLinks.h"
#include "phone/common/BtSkin.h"
#include "skin/screen_state.h"

GPBMgrCommon* g_pHistoryMgr = nullptr;
uint32_t g_nHistoryFetched = 0;
// 1 while ShowHistory still has to call Load; cleared once the load has been started or has ended.
uint8_t g_fgHistoryLoadNeeded = 0;

namespace {

// The name cell as wide as in the phone book's list (BtPhoneBookDlg.cpp).
constexpr BtListLayout kLayout{6,
                               {190, 95, 470, 140},
                               325,
                               {560, 120, 750, 150},
                               {560, 150, 750, 180},
                               {560, 200, 750, 230},
                               {560, 230, 770, 260},
                               {560, 350, 660, 380}};

constexpr RECT kStatusAreas[] = {{170, 95, 460, 360}, {520, 120, 770, 260}, {440, 370, 540, 400}};

// `format` must take exactly one int.
void Trace(LPCWSTR format, int value) {
  WCHAR trace[96];
  wsprintfW(trace, format, value);
  OutputDebugStringW(trace);
}

// The request for the list of all calls, from the phone.
void RequestDownload() {
  g_fgHistoryLoadNeeded = 1;
  g_u4PBLoaderToUse = PB_LOADER_BOOT;
  g_ePBCurType = E_PB_ALL_HISTORY;
}

}  // namespace

BEGIN_MESSAGE_MAP(CBtCallRecdDlg, CBtListScreen)
ON_COMMAND(IDC_BTHISTORY_DIAL, &CBtCallRecdDlg::OnBtnDialRecord)
ON_COMMAND(IDC_BTHISTORY_DIALED, &CBtCallRecdDlg::OnBtnDialed)
ON_COMMAND(IDC_BTHISTORY_MISSED, &CBtCallRecdDlg::OnBtnMissed)
ON_COMMAND(IDC_BTHISTORY_RECEIVED, &CBtCallRecdDlg::OnBtnReceived)
ON_COMMAND(IDC_BTHISTORY_ALL, &CBtCallRecdDlg::OnBtnAll)
ON_COMMAND(IDC_BTHISTORY_PAGEUP, &CBtCallRecdDlg::OnBtnPageUp)
ON_COMMAND(IDC_BTHISTORY_PAGEDOWN, &CBtCallRecdDlg::OnBtnPageDown)
END_MESSAGE_MAP()

CBtCallRecdDlg::CBtCallRecdDlg(CWnd* pOwner, CNumberDialer& dialer)
    : CBtListScreen(pOwner, dialer, kLayout, "callrecord", SkinImage(&CBtSkin::m_szHistoryTitle), "history",
                    SkinImage(&CBtSkin::m_szHistoryLabel1)) {
  g_nHistoryFetched = 0;
}

CPtrArray& CBtCallRecdDlg::OwnButtons() { return SkinButtons(&CBtSkin::m_lstHistory); }

// In list order: the skin record keeps no more of them than there are slots.
int CBtCallRecdDlg::ImageSlot(INT_PTR index, const SkinButton&) const { return static_cast<int>(index); }

// A record without a name is looked up in the contacts by its number. NoName() stands in when
// there is no such contact, and for an empty number.
void CBtCallRecdDlg::RowTexts(GPBRecord& record, LPCWSTR& name, LPCWSTR& number) {
  const char16_t* shown = record.GetDisplayKey();
  name = record.GetName();
  if (!name[0]) {
    const GPBRecord* contact = FindContactByNumber(shown);
    name = contact ? contact->GetName() : NoName();
  }
  number = shown[0] ? shown : NoName();
}

void CBtCallRecdDlg::OnRowSelected() { Trace(u"---------m_nCurSel = %d\r\n", m_nCurSel); }

void CBtCallRecdDlg::RefreshList() {
  PauseMusic();
  if (!HfpConnected()) {
    ShowDisconnected(kStatusRect);
    return;
  }
  LoadHistory();
  ShowHistory();
}

void CBtCallRecdDlg::LoadHistory() {
  g_nHistoryFetched = 0;
  if (!g_pHistoryMgr) g_pHistoryMgr = GPBMgrContext::GetAllHistoryMgr();
  if (!g_pHistoryMgr) return;
  g_pHistoryMgr->SetCurSel(0);
  BtAppPacket& core = *g_pBtAppPacket;
  // Until the history counts as loaded, a download is forced even if a local file exists.
  if (g_fgHistoryLoaded != 1) core.m_fgHistoryToLoad = 1;
  char16_t path[GKAL_MAX_PATH];
  if (core.m_fgHistoryToLoad) {
    RequestDownload();
    core.m_fgHistoryToLoad = 0;
  } else if (PBLocalFileMissing(path, E_PB_ALL_HISTORY)) {
    RequestDownload();
  } else {
    g_u4PBLoaderToUse = PB_LOADER_LOCAL;
    g_ePBCurType = E_PB_ALL_HISTORY;
    // The local files are read only into an empty list; one that has records is drawn as it is.
    g_fgHistoryLoadNeeded = g_pHistoryMgr->GetCount() == 0 ? 1 : 0;
  }
}

void CBtCallRecdDlg::ShowHistory() {
  GPBMgrContext::SetLoaderMode(g_u4PBLoaderToUse);
  g_pHistoryMgr = GPBMgrContext::GetMGRCommon(g_ePBCurType);
  if (!g_pHistoryMgr) return;
  if (g_fgHistoryLoadNeeded != 1) {
    DrawList();
    DrawOwnButtons(TRUE);
    return;
  }
  ClearForStatus(kStatusAreas);
  // Drawn before Load, so that the text is already there while the records are fetched.
  ShowStatus("download", g_fontTitle);
  DrawOwnButtons();
  g_pHistoryMgr->Load();
  g_fgHistoryLoadNeeded = 0;
  // The local files are read before Load returns, and no status message follows them: the list
  // is there now.
  if (GPBMgrContext::GetLoaderMode() == PB_LOADER_LOCAL) OnDownloadComplete();
}

void CBtCallRecdDlg::ShowType(E_PB_TYPE eType) {
  // Choosing the type already shown keeps the selection and page; another type starts at its first
  // row.
  if (g_pHistoryMgr && g_pHistoryMgr->GetType() == eType) return;
  DrawOwnButtons(TRUE);
  g_pHistoryMgr = GPBMgrContext::GetMGRCommon(eType);
  m_nCurSel = 0;
  m_nPageIndex = 0;
  DrawList();
}

void CBtCallRecdDlg::OnBtnDialRecord() {
  if (CallInProgress()) return;
  GPBRecord* record = g_pHistoryMgr ? g_pHistoryMgr->GetAt(m_nCurSel) : nullptr;
  // The screen closes only when the dialer reports success; otherwise the list stays open.
  if (record && m_dialer.DialNumber(record->GetDisplayKey())) Close();
}

BOOL CBtCallRecdDlg::OnScreenMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT*) {
  // Each message with a non-zero wParam counts as one record, whatever its value.
  if (message == WM_BT_PBRECORDS && wParam != 0) UpdateRecords();
  if (message == WM_BT_PBSTATUS && IsWindowVisible()) {
    // With wParam 1 the download ended early and lParam holds the state to show; any other value
    // is taken as complete.
    if (wParam == 1) {
      OnDownloadState(lParam);
    } else {
      OnDownloadComplete();
    }
  }
  // FALSE for the messages acted on above as well.
  return FALSE;
}

void CBtCallRecdDlg::UpdateRecords() {
  DrawCounter(++g_nHistoryFetched);
  Trace(u"-------- CBtCallRecdDlg::UpdateRecords() = %d\r\n", static_cast<int>(g_nHistoryFetched));
}

void CBtCallRecdDlg::OnDownloadComplete() {
  DrawOwnButtons();
  g_nHistoryFetched = 0;
  g_fgHistoryLoadNeeded = 0;
  GPBMgrContext::SetLoaderMode(g_u4PBLoaderToUse);
  if (!g_pHistoryMgr) g_pHistoryMgr = GPBMgrContext::GetAllHistoryMgr();
  if (g_pHistoryMgr) StopPhoneBookDownload();
  // Back to the list of all calls, whichever type was shown while the download ran; selection and
  // page start over with it.
  g_pHistoryMgr = GPBMgrContext::GetAllHistoryMgr();
  m_nCurSel = 0;
  m_nPageIndex = 0;
  Trace(u"---------2222222222 = %d\r\n", 0);
  DrawList();
  DrawOwnButtons(TRUE);
}

void CBtCallRecdDlg::OnDownloadState(LPARAM state) {
  DrawOwnButtons();
  g_fgHistoryLoadNeeded = 0;
  if (g_pHistoryMgr) StopPhoneBookDownload();
  Trace(u"---------333333333333333333 = %d\r\n", m_nCurSel);
  DrawRecords();
  if (!g_pHistoryMgr) return;
  ClearForStatus(kStatusAreas);
  // A state outside 1 to 4 has no text, and the status areas are then left cleared.
  const char* key = state == 1   ? "failure"
                    : state == 2 ? "terminate"
                    : state == 3 ? "notsurpport"
                    : state == 4 ? "listfull"
                                 : nullptr;
  if (key) ShowStatus(key, g_fontTitle);
}
