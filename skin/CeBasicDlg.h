// The full-screen skinned dialog of both programs' main windows and most screens.
//
// It owns the screen's off-screen image (wallpaper, the screen's own picture, the title
// buttons, the clock and the volume indicator) and copies changed rectangles of it to the
// window. Derived screens draw into the same image and call the base's touch handlers first
// from theirs. The screen's name switches a few behaviours per screen. What the screen sends, and
// the settings it reads, go through the program's host (skin_host.h).
#pragma once

#include <afxwin.h>
#include "skin_button.h"

#include <initializer_list>

// The main skin's two title-bar buttons, the same ids on every screen: "top" (its right end) and
// "back" (its left end). What each does is the screen's own choice.
#define IDC_TITLE_TOP 10200
#define IDC_TITLE_BACK 10201

namespace skin_test {
class ScreenProbe;
}

class CCeBasicDlg : public CDialog {
public:
  CCeBasicDlg(CWnd* pParent, UINT nIDTemplate, const char* pszName, const char* pszScreenBmp);
  ~CCeBasicDlg() override;

  void InitSkin();
  // Wallpaper, title strip and title bar into a new off-screen image.
  void BuildMemDC();
  // The wallpaper chosen now replaces the screen's own (the wallpaper-change message); the
  // off-screen image is left to the caller to rebuild.
  void ReloadWallpaper();
  // The same with a wallpaper the screen is given, which it then owns (NULL: none).
  void ReplaceWallpaper(HBITMAP hWallpaper);
  void UpdateRect(const RECT* r);
  void RestoreBgRect(const RECT* r);
  void RestoreScreenRect(int l, int t, int r, int b);
  void DrawTitleBar(CDC* pMem, CDC* pWnd);
  void DrawTitleButton(int i);
  void ReleaseTitleButtons();
  // The 500 ms clock tick (WM_USER_CLOCKTICK) and the volume change (WM_USER_VOLUME).
  void DrawClock();
  void DrawVolume();

  void OnBtnHome();
  void Beep();
  // A touch passed on to the MCU; a press beeps first.
  void SendTouch(BOOL bUp, int x, int y);

  afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint pt);

  // The screen's off-screen image, which the helpers that draw for a screen draw into.
  CDC& MemDC() { return m_dcMem; }
  // The screen's clean image (wallpaper, title strip and title bar) that erases the off-screen
  // image; no handle until the screen has a wallpaper.
  CBitmap& Background() { return m_bmpBg; }

protected:
  CDC m_dcMem;
  CBitmap m_bmpBg;
  HBITMAP m_hBgBmp = nullptr;      // the wallpaper, m_bmpBg's handle once attached
  HBITMAP m_hScreenBmp = nullptr;  // the screen's own picture
  // Touch state the derived screens' handlers share with the base's.
  BOOL m_bLButtonDown = FALSE;
  BOOL m_bUpHandled = FALSE;
  BOOL m_bReleasing = FALSE;
  BOOL m_bTitleDown = FALSE;
  // The loudness mark shows beside the volume; the volume indicator shows.
  BOOL m_bShowLoud = FALSE;
  BOOL m_bVolumeShown = FALSE;

  // After the base's OnLButtonUp: the title button this screen pressed and released over
  // itself, with its pressed flag cleared, once; NULL when the release fires nothing.
  SkinButton* TakeReleasedTitleButton();
  // The same for a screen whose own buttons fire from the release as well: the first pressed
  // button of `own`, now unpressed, else the released title button.
  SkinButton* TakeReleasedButton(const CPtrArray& own);

  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  DECLARE_MESSAGE_MAP()

private:
  // The tests look at the images and the touch state through this one view of the base.
  friend class skin_test::ScreenProbe;

  bool IsNamed(std::initializer_list<const char*> names) const;
  int VolumeLeft() const;
  int VolumeTapLeft() const;
  void PaintFromMemory();
  // The title list is one for all screens; each screen remembers which of its buttons it
  // pressed itself, so that a press another screen left behind neither fires here nor keeps
  // this screen from pressing the same button.
  bool OwnsTitlePress(INT_PTR i) const;
  void DropOwnTitlePresses();

  const char* m_pszName = nullptr;
  CBitmap m_bmpMem;
  int m_nClockTick = 0;
  DWORD m_dwOwnTitlePresses = 0;
};

// The title buttons every skinned screen shows; empty until the main skin record is built.
CPtrArray* TitleButtons();
