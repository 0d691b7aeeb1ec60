// The video screen of the disc and of USB or SD video and pictures: the MCU's media module shows
// the picture behind it, and every touch goes to the MCU as a touch point, where the module
// works its own menus and steps.
#pragma once

#include "VideoScreen.h"

#define IDD_DVD IDD_VIDEO

class CDvdDlg : public CVideoScreen {
public:
  explicit CDvdDlg(CWnd* pParent);

  BOOL OnInitDialog() override;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void SendTouchToMcu(BOOL bUp, CPoint pt) override;
};
