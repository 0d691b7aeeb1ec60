// The wallpaper screen: 18 thumbnails on three pages of six that slide sideways. A tap on a
// thumbnail shows that wallpaper half a second later behind the thumbnails; leaving the screen
// (or its back button) makes the choice the shell's: the index goes to the settings file and to
// every window, while the loading screen covers the change.
//
// The main window makes it on entering the wallpaper mode and destroys it when it switches mode.
#pragma once

#include "skin/CeBasicDlg.h"

#define IDD_SKIN 162
#define IDC_SKIN_PREV 10980
#define IDC_SKIN_NEXT 10981
#define SKIN_THUMB_COUNT 18
#define SKIN_PAGE_COUNT 3
#define SKIN_BUTTON_MAX 2  // the skin's buttons past the second have no down picture

class CSkinLoading;

namespace settings_test {
class WallpaperProbe;
}

class CSkinDlg : public CCeBasicDlg {
public:
  explicit CSkinDlg(CWnd* pParent);
  ~CSkinDlg() override;

  BOOL OnInitDialog() override;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg LRESULT ReleaseResources(WPARAM, LPARAM);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint pt);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnBtnOk();
  afx_msg void OnPrevPage();
  afx_msg void OnNextPage();
  DECLARE_MESSAGE_MAP()

private:
  // Makes wallpaper n the shell's: stored, announced to every window, the loading screen over it.
  void SaveSkin(int n);
  // Thumbnail i where the current page shows it.
  RECT ThumbHitRect(int i) const;
  void BuildStrip();
  void DrawPage();
  void SlideToPage(int page);
  void Preview(int n);
  // What a screen that goes without a leave message was showing stays the shell's wallpaper.
  void KeepPreview();
  // The index stored and announced.
  void Apply(BYTE index);
  void RemoveLoading();
  void ReleaseImages();

  // The tests see the screen's state through this one view of it.
  friend class settings_test::WallpaperProbe;

  int m_nWallpaper = 0;
  HBITMAP m_hThumbBmp[SKIN_THUMB_COUNT] = {};
  HBITMAP m_hBarBmp = nullptr;
  CDC m_dcStrip;  // the wallpaper three times side by side, the thumbnails on it
  CBitmap m_bmpStrip;
  HBITMAP m_hBtnBmp[SKIN_BUTTON_MAX] = {};
  BOOL m_bToPrev = TRUE;
  int m_nPage = 1;
  int m_nSelected = -1;
  CSkinLoading* m_pLoading = nullptr;
};
