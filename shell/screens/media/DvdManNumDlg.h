// The number pad: a small topmost pad over the CD screen, the media browser or the iPod screen
// on which the user types a track or item number and sends it to the MCU on enter. It hides
// itself after enter and 10 s after it opened or 5 s after the last press; its opener destroys it.
#pragma once

#include <afxwin.h>
#include "shell/screens/common/ScreenButtons.h"
#include "shell/screens/media_rules/NumPadEntry.h"

#define IDD_DVDMANNUM 162
#define NUMPAD_FIRST_ID 22000  // the digits 0..9 are 22000..22009
#define NUMPAD_BACKSPACE_ID 22010
#define NUMPAD_ENTER_ID 22011

class CDvdManNumDlg : public CDialog {
public:
  // bMedia: the media source (CD, disc, USB, SD), else the iPod; nMaximum: the largest number.
  CDvdManNumDlg(CWnd* pParent, int nMaximum, BOOL bMedia);
  ~CDvdManNumDlg() override;

  // A new maximum: the typed number is cleared and the pad shows " / maximum".
  void Reset(int nMaximum);
  BOOL OnInitDialog() override;

  // Toggles the opener's pad: a shown pad is destroyed; otherwise a fresh one (a hidden one is
  // destroyed first) opens with the maximum.
  static void Toggle(CDvdManNumDlg*& pPad, CWnd* pOpener, int nMaximum, BOOL bMedia);
  // The opener's pad goes when shown; a hidden one stays until the next toggle.
  static void CloseIfShown(CDvdManNumDlg*& pPad);

protected:
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint pt);
  afx_msg void OnBtnNum0() { OnDigit(0); }
  afx_msg void OnBtnNum1() { OnDigit(1); }
  afx_msg void OnBtnNum2() { OnDigit(2); }
  afx_msg void OnBtnNum3() { OnDigit(3); }
  afx_msg void OnBtnNum4() { OnDigit(4); }
  afx_msg void OnBtnNum5() { OnDigit(5); }
  afx_msg void OnBtnNum6() { OnDigit(6); }
  afx_msg void OnBtnNum7() { OnDigit(7); }
  afx_msg void OnBtnNum8() { OnDigit(8); }
  afx_msg void OnBtnNum9() { OnDigit(9); }
  afx_msg void OnBtnBackspace();
  afx_msg void OnBtnEnter();

  DECLARE_MESSAGE_MAP()

private:
  void OnDigit(int digit);
  void BuildImages();
  void DrawButton(int i);
  void ShowNumber();

  CDC m_dcWork;
  CBitmap m_bmpWork;
  CDC m_dcClean;
  CBitmap m_bmpClean;
  CButtonImages<12> m_images;
  HBITMAP m_hBackground = nullptr;
  HBITMAP m_hNumBar = nullptr;
  BOOL m_bReleasing = FALSE;
  BOOL m_bPressed = FALSE;
  BYTE m_abyKey[4] = {};
  CNumPadEntry m_entry;
  BOOL m_bMedia;
};
