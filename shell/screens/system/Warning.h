// The driving warning of mode 18: a picture and a fixed text. Modeless: made by the main window
// on the first entry, destroyed when another mode is entered.
#pragma once

#include "skin/CeBasicDlg.h"

#define IDD_WARNING 162

class CWarning : public CCeBasicDlg {
public:
  explicit CWarning(CWnd* pParent);

  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnBtnHome();

protected:
  DECLARE_MESSAGE_MAP()
};
