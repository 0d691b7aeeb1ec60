// The touch calibration: a black full-screen topmost dialog that shows five crosses one after the
// other and takes the panel's raw position at each (TouchCalibration.h). The main window runs it
// modally: mode 0 takes every point, mode 1 only points near the stored calibration.
#pragma once

#include <afxwin.h>

#define IDD_TOUCHCALI 162
#define TOUCHCALI_TIMER_POLL 1

namespace system_test {
class CalibrationProbe;
}

class CTouchCaliDlg : public CDialog {
public:
  CTouchCaliDlg(int nMode, CWnd* pParent);

  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnTimer(UINT_PTR nIDEvent);

protected:
  DECLARE_MESSAGE_MAP()

private:
  void StartSampling();
  void StopSampling();
  void MoveToNextTarget();
  void DrawCross(CDC& dc, int target);
  void EraseCross(CDC& dc, int target);
  void DrawCaliText(CDC& dc, const char* key1, int x1, int y1, const char* key2, int x2, int y2);
  void End();

  // The tests see the screen's state through this one view of it.
  friend class system_test::CalibrationProbe;

  BYTE m_nTarget = 0;  // the cross shown: 0..4; 5 once all five points are taken
  BOOL m_bSampling = FALSE;
  BOOL m_bFinished = FALSE;
  int m_nMode = 0;
};
