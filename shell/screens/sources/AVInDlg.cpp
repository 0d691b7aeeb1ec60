#include "AVInDlg.h"

#include <common.h>
#include "shell/core/base/skin_records.h"
#include "skin/skin_bitmaps.h"

namespace {

constexpr BYTE kAvInput = 0x80;
constexpr POINT kNoSignalAt{210, 160};
constexpr RECT kNoSignalCell{210, 160, 600, 350};

}  // namespace

BEGIN_MESSAGE_MAP(CAVInDlg, CVideoScreen)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CAVInDlg::CAVInDlg(CWnd* pParent) : CVideoScreen(pParent, "avin", kAvInput) {}

// Without its skin record the screen still works: it tells the MCU of a lost signal and shows
// nothing for it.
BOOL CAVInDlg::OnInitDialog() {
  CVideoScreen::OnInitDialog();
  if (g_pAvinSkin) m_hNoSignal = LoadSkinBitmap(g_pAvinSkin->m_szNosignal);
  return TRUE;
}

void CAVInDlg::OnDestroy() {
  DeleteSkinBitmap(m_hNoSignal);
  CVideoScreen::OnDestroy();
}

void CAVInDlg::ShowNoSignal(BOOL bNoSignal) {
  if (!bNoSignal)
    RestoreBgRect(&kNoSignalCell);
  else if (m_hNoSignal)
    DrawTransBmp(m_dcMem, nullptr, m_hNoSignal, kNoSignalAt.x, kNoSignalAt.y, 255);
  Invalidate(FALSE);
}
