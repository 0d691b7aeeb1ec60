// The navigation splash: "loading" while the navigation program starts, or "not found" when its
// file is missing. Made and destroyed by the main window; the not-found form also hides itself on
// a title-button tap or when another window takes over.
#pragma once

#include "skin/CeBasicDlg.h"

#define IDD_NAVIPRELOAD 162

class CNaviPreLoadDlg : public CCeBasicDlg {
public:
  CNaviPreLoadDlg(CWnd* pParent, BOOL bLoading);
  ~CNaviPreLoadDlg() override;

  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // TRUE for the form shown while the program starts.
  BOOL GetFlag() const { return m_bLoading; }

  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnDestroy();

protected:
  DECLARE_MESSAGE_MAP()

private:
  HBITMAP m_hLoading = nullptr;
  HBITMAP m_hNoFound = nullptr;
  BOOL m_bLoading = FALSE;
};
