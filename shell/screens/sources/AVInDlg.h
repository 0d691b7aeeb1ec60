// The AV input's screen: the MCU shows the input's picture behind it; every touch goes to the
// MCU as a touch point. While the MCU reports no picture on the input it shows the skin's
// no-signal picture.
#pragma once

#include "VideoScreen.h"

#define IDD_AVIN IDD_VIDEO

class CAVInDlg : public CVideoScreen {
public:
  explicit CAVInDlg(CWnd* pParent);

  BOOL OnInitDialog() override;

protected:
  void ShowNoSignal(BOOL bNoSignal) override;
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

private:
  HBITMAP m_hNoSignal = nullptr;
};
