// The phone book: the contacts as pages of five, the selected contact's name and number beside
// them, dialling the selected contact, deleting the whole phone book, downloading it again from
// the phone, and stopping or continuing a download, whose progress and outcome show as text.
// Delete and download ask first: a second press within six seconds acts.
#pragma once

#include "BtListScreen.h"

#include <cstdint>

// The btbook buttons' ids: the screen keeps their images by id, one pair each.
#define BT_BOOK_FIRST_ID 12400

// Contact records fetched in the running download, which the screen counts.
extern uint32_t g_nContactsFetched;

class CBtPhoneBookDlg : public CBtListScreen {
public:
  CBtPhoneBookDlg(CWnd* pOwner, CNumberDialer& dialer);

  // The main window shows the screen again.
  void RefreshList();
  // The contacts are written back to their files, a running download stops, and the screen hides.
  void Close() override;

protected:
  CPtrArray& OwnButtons() override;
  int ImageSlot(INT_PTR index, const SkinButton& button) const override;
  GPBMgrCommon* ListManager() override;
  void RowTexts(GPBRecord& record, LPCWSTR& name, LPCWSTR& number) override;
  void OnListDrawn(int count) override;
  BOOL OnScreenMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnDestroy();
  void OnBtnDial();
  void OnBtnRefresh();
  void OnBtnDelete();
  void OnBtnContinue();
  void OnBtnStop();
  void OnBtnUp();
  void OnBtnHistoryDn();

  DECLARE_MESSAGE_MAP()

private:
  // The first press shows the question and starts its timer (the other question goes); TRUE only
  // for the second press in time, which takes the question away.
  BOOL Confirmed(BOOL& pending, UINT timer, LPCWSTR question);
  void CancelConfirmation(BOOL& pending, UINT timer);
  void CancelConfirmations();
  void ShowDownloading();
  void OnDownloadState(LPARAM state);
  void DownLoadComplete();

  // A question of delete or download is showing: a second press in time acts.
  BOOL m_bDeletePending = FALSE;
  BOOL m_bRefreshPending = FALSE;
};
