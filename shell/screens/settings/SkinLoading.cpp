/*
 * Draws the skin's loading picture once into the memory image as the dialog opens; without a skin
 * or a picture the plain background remains.
 */
#include "SkinLoading.h"

#include <common.h>
#include "shell/core/base/skin_records.h"
#include "skin/skin_bitmaps.h"

namespace {
constexpr POINT kPictureAt{112, 160};
}  // namespace

BEGIN_MESSAGE_MAP(CSkinLoading, CCeBasicDlg)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CSkinLoading::CSkinLoading(CWnd* pParent, int)
    : CCeBasicDlg(pParent, IDD_SKINLOADING, "loading", g_pWallpaperSkin ? g_pWallpaperSkin->m_szTitle : nullptr) {}

CSkinLoading::~CSkinLoading() { DeleteSkinBitmap(m_hLoadingBmp); }

BOOL CSkinLoading::OnInitDialog() {
  CCeBasicDlg::OnInitDialog();
  if (g_pWallpaperSkin) m_hLoadingBmp = LoadSkinBitmap(g_pWallpaperSkin->m_szLoadingbmp);
  if (m_hLoadingBmp) DrawTransBmp(m_dcMem, nullptr, m_hLoadingBmp, kPictureAt.x, kPictureAt.y, 255);
  return TRUE;
}

// The picture is freed with the window; the destructor covers an object whose window was never
// made.
void CSkinLoading::OnDestroy() {
  CCeBasicDlg::OnDestroy();
  DeleteSkinBitmap(m_hLoadingBmp);
}
