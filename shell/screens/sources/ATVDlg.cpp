#include "ATVDlg.h"

#include "FunctionDlg.h"
#include "libs/ini/program_settings.h"
#include "shell/core/base/skin_records.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/messages/McuPoint.h"
#include "shell/messages/ShellMessages.h"
#include "skin/draw_text.h"
#include "skin/screen_state.h"
#include "skin/skin_doc.h"

namespace {

constexpr BYTE kTvInput = 0x81;
constexpr RECT kNoSignalCell{280, 195, 540, 245};
constexpr COLORREF kNoSignalColor = RGB(255, 255, 255);

}  // namespace

BEGIN_MESSAGE_MAP(CATVDlg, CVideoScreen)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CATVDlg::CATVDlg(CWnd* pParent) : CVideoScreen(pParent, "tv", kTvInput) {}

void CATVDlg::OnDestroy() {
  EndAudioPage();
  CVideoScreen::OnDestroy();
}

LRESULT CATVDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER_SHOWEQ && IsWindowVisible() && !RunAudioPage()) return 0;
  return CVideoScreen::WindowProc(message, wParam, lParam);
}

void CATVDlg::ShowNoSignal(BOOL bNoSignal) {
  if (bNoSignal)
    DrawTextInRect(&m_dcMem, g_nLanguage != 0 ? u"无信号" : u"No Signal", kNoSignalCell.left, kNoSignalCell.top,
                   kNoSignalCell.right, kNoSignalCell.bottom, &g_fontButton, kNoSignalColor);
  else
    RestoreBgRect(&kNoSignalCell);
  InvalidateRect(&kNoSignalCell, FALSE);
}

BOOL CATVDlg::RunAudioPage() {
  BuildSkinRecord(g_pFunctionSkin);
  const std::weak_ptr<char> alive = m_alive;
  CFunctionDlg page(this, TRUE, 0);
  m_pAudioPage = &page;
  page.DoModal();
  if (alive.expired()) return FALSE;
  m_pAudioPage = nullptr;
  return TRUE;
}

// The page's loop would otherwise outlive this screen, which the main window destroys once it
// has hidden it; the platform keeps the object's memory until its handler has returned.
void CATVDlg::EndAudioPage() {
  if (m_pAudioPage && m_pAudioPage->GetSafeHwnd()) m_pAudioPage->EndDialog(IDOK);
}

// The TV module takes the point in 0..255 on both axes as well; the beep comes with the release.
void CATVDlg::SendTouchToMcu(BOOL bUp, CPoint pt) {
  const McuPoint touch = PackMcuPoint(bUp, pt.x, pt.y);
  if (bUp) {
    Beep();
    SendToMcu(touch.size(), COM_CPU_TO_MCU_TOUCH, touch.data());
    return;
  }
  SendToMcu(touch.size(), COM_CPU_TO_MCU_TOUCH, touch.data());
  const int x = pt.x * 255 / 800, y = pt.y * 255 / 480;
  const BYTE scaled[4] = {static_cast<BYTE>(x >> 8), static_cast<BYTE>(x & 0xFF), static_cast<BYTE>(y >> 8),
                          static_cast<BYTE>(y & 0xFF)};
  SendToMcu(sizeof scaled, COM_CPU_TO_MCU_TVTOUCH, scaled);
}
