// The full-screen picture that covers a wallpaper change while every window rebuilds; the
// wallpaper screen that shows it hides and destroys it.
#pragma once

#include "skin/CeBasicDlg.h"

#define IDD_SKINLOADING 162

class CSkinLoading : public CCeBasicDlg {
public:
  // The wallpaper index is the one being applied; the picture does not depend on it.
  CSkinLoading(CWnd* pParent, int nWallpaper);
  ~CSkinLoading() override;

  BOOL OnInitDialog() override;

protected:
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

private:
  HBITMAP m_hLoadingBmp = nullptr;
};
