// The AV input's screen: the MCU shows the input's picture behind it; every touch goes to the
// MCU as a touch point. While the MCU reports no picture on the input it shows the skin's
// no-signal picture.
#pragma once

#include "CeBasicDlg.h"

#define IDD_AVIN 162

class CAVInDlg : public CCeBasicDlg {
public:
  explicit CAVInDlg(CWnd* pParent);

  BOOL OnInitDialog() override;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnDestroy();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint pt);
  DECLARE_MESSAGE_MAP()

private:
  void OnVideoSignal(const BYTE* data);

  BYTE m_bySignal = 0;
  HBITMAP m_hNoSignal = nullptr;
};
