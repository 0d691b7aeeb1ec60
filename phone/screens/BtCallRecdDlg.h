// The call history: one of four lists (all calls, received, dialed, missed) as pages of six, the
// selected call's name and number beside them, and a key that dials it. Shown while a phone is
// connected, it makes sure the history is loaded: downloaded from the phone once a connection,
// read back from the local files afterwards, with a download's progress and outcome as text.
#pragma once

#include "BtListScreen.h"
#include "bt/include/PBTypes.h"

#include <cstdint>

#define IDC_BTHISTORY_DIAL 12310  // the skin's "dialrecord": dials the chosen entry
#define IDC_BTHISTORY_DIALED 12311
#define IDC_BTHISTORY_MISSED 12312
#define IDC_BTHISTORY_RECEIVED 12313
#define IDC_BTHISTORY_ALL 12314
#define IDC_BTHISTORY_PAGEUP 12315
#define IDC_BTHISTORY_PAGEDOWN 12316

// The list shown; it outlives the screen and keeps the type last shown.
extern GPBMgrCommon* g_pHistoryMgr;
// History records fetched in the running download, which the screen counts.
extern uint32_t g_nHistoryFetched;
// The list must be loaded before it shows.
extern uint8_t g_fgHistoryLoadNeeded;

class CBtCallRecdDlg : public CBtListScreen {
public:
  CBtCallRecdDlg(CWnd* pOwner, CNumberDialer& dialer);

  // The main window shows the screen again.
  void RefreshList();

protected:
  CPtrArray& OwnButtons() override;
  int ImageSlot(INT_PTR index, const SkinButton& button) const override;
  GPBMgrCommon* ListManager() override { return g_pHistoryMgr; }
  void RowTexts(GPBRecord& record, LPCWSTR& name, LPCWSTR& number) override;
  void OnRowSelected() override;
  BOOL OnScreenMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  void OnBtnDialRecord();
  void OnBtnDialed() { ShowType(E_PB_DIALED); }
  void OnBtnMissed() { ShowType(E_PB_MISSED); }
  void OnBtnReceived() { ShowType(E_PB_RECEIVED); }
  void OnBtnAll() { ShowType(E_PB_ALL_HISTORY); }
  void OnBtnPageUp() { PageUp(); }
  void OnBtnPageDown() { PageDown(); }

  DECLARE_MESSAGE_MAP()

private:
  // Where the list comes from: the phone once a connection (or when it must be loaded again or
  // its files are missing), else the local files.
  void LoadHistory();
  void ShowHistory();
  void ShowType(E_PB_TYPE eType);
  void UpdateRecords();
  void OnDownloadState(LPARAM state);
  void OnDownloadComplete();
};
