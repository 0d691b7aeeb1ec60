// The boot-logo screen: six logo slots; a tap marks one, and the apply button writes that logo to
// the boot-logo store, shows for 5 seconds whether the device took it and, when it did, keeps the
// choice in the settings file. A logo is numbered group * 17 + slot for three groups of six slots,
// which a button steps through; only group 0 shows the slots' panel.
//
// Modal, on the main window's stack; the launcher's logo icon opens it without asking the MCU.
#pragma once

#include "skin/CeBasicDlg.h"

#define IDD_LOGO 162
#define IDC_LOGO_NEXTGROUP 25000
#define IDC_LOGO_APPLY 25001
#define LOGO_SLOT_COUNT 6
#define LOGO_GROUP_COUNT 3
#define LOGO_GROUP_STRIDE 17

namespace settings_test {
class LogoProbe;
}

class CLogoDlg : public CCeBasicDlg {
public:
  explicit CLogoDlg(CWnd* pParent);
  ~CLogoDlg() override;

  BOOL OnInitDialog() override;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnDestroy();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint pt);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnBtnOk() { OnOK(); }
  afx_msg void OnNextGroup();
  afx_msg void OnApply();
  DECLARE_MESSAGE_MAP()

private:
  void DrawPanel();
  void DrawSelection(int v);
  void DrawButton(const SkinButton* button, bool bDown);
  void ReleaseImages();

  // The tests see the screen's state through this one view of it.
  friend class settings_test::LogoProbe;

  int m_nSelected;
  int m_nApplied;
  HBITMAP m_hBtnUpBmp = nullptr;  // every button shows the last button's pictures
  HBITMAP m_hBtnDnBmp = nullptr;
  HBITMAP m_hTip1Bmp = nullptr;   // the logo was written
  HBITMAP m_hTip2Bmp = nullptr;   // writing failed
  HBITMAP m_hRectBmp = nullptr;   // the mark over the selected slot
  HBITMAP m_hPage1Bmp = nullptr;  // the slots' panel
  BYTE m_nGroup;
};

// The slot a logo number marks, 0..5; -1 for a number that no slot stands for (the default logo
// 100, the SD card's 101, anything else a settings file may hold).
int LogoSlot(int nLogo);
// The group a logo number starts the screen in: its own for a slot's number, else 0.
BYTE LogoGroup(int nLogo);
