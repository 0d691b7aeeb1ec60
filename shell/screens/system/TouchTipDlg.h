// The calibration prompt of mode 35: its calibrate button asks the main window, by a broadcast,
// to run the calibration (CTouchCaliDlg). Run modally by the main window.
#pragma once

#include "skin/CeBasicDlg.h"

#define IDD_TOUCHTIP 170
#define TOUCHTIP_BUTTONS 2

#define IDC_TOUCHTIP_CALIBRATE 26000
#define IDC_TOUCHTIP_HOME 26001

class CTouchTipDlg : public CCeBasicDlg {
public:
  explicit CTouchTipDlg(CWnd* pParent);
  ~CTouchTipDlg() override;

  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnDestroy();
  afx_msg void OnBtnCalibrate();
  afx_msg void OnBtnHome();
  afx_msg void OnBtnBack();

protected:
  DECLARE_MESSAGE_MAP()

private:
  int ButtonCount() const;
  void DrawButton(int i, BOOL bDown);

  HBITMAP m_hBtnBmp[TOUCHTIP_BUTTONS][2] = {};  // up, down
  HBITMAP m_hBar = nullptr;
  HBITMAP m_hText = nullptr;
};
