// Scaffolding while the main window is built: each area removes the stubs it implements.
#include "HomeDlg.h"

// HomeDlg.cpp
BOOL CHomeDlg::OnInitDialog() { return CCeBasicDlg::OnInitDialog(); }
void CHomeDlg::OnDestroy() { CCeBasicDlg::OnDestroy(); }
void CHomeDlg::OnPaint() { CPaintDC dc(this); }
void CHomeDlg::DrawClock(CDC*) {}
void CHomeDlg::DrawVolumeBar(BOOL) {}
void CHomeDlg::DrawBottomBar(CDC*) {}
void CHomeDlg::RestoreWallpaperArea() {}
void CHomeDlg::InitBackBuffers() {}
void CHomeDlg::LoadVolumeSkin() {}
void CHomeDlg::InitAudioVolume() {}
void CHomeDlg::SetTimeFromMcu(const BYTE*) {}
void CHomeDlg::OpenMcuPort() {}
void CHomeDlg::DeleteMcuPort() {}
void CHomeDlg::DestroyChildDialogs() {}

// HomeLauncher.cpp
void CHomeDlg::BuildMenuButtons() {}
void CHomeDlg::LoadMenuImages() {}
void CHomeDlg::DrawHomePage(CDC*) {}
void CHomeDlg::BuildPageStrip() {}
void CHomeDlg::BuildIconStrip() {}
void CHomeDlg::RebuildStrips() {}
void CHomeDlg::DrawIcon(int) {}
void CHomeDlg::DrawPageButtons() {}
void CHomeDlg::HighlightModeButton(int) {}
int CHomeDlg::FindButtonForMode(int) { return HOME_NO_BUTTON; }
void CHomeDlg::ShowMediaBadge(int) {}
void CHomeDlg::HideMediaBadge(int) {}
void CHomeDlg::AnimatePageSlide() {}
void CHomeDlg::CommitPage() {}
void CHomeDlg::OnPage1() {}
void CHomeDlg::OnPage2() {}
void CHomeDlg::OnPage3() {}
void CHomeDlg::OnBtnMenu(UINT) {}
void CHomeDlg::OnBtnLogo() {}
void CHomeDlg::OnBtnTilo() {}

// HomeWindowProc.cpp
LRESULT CHomeDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return CCeBasicDlg::WindowProc(message, wParam, lParam);
}
void CHomeDlg::OnTimer(UINT_PTR) {}

// HomePhoneLink.cpp
BOOL CHomeDlg::OnCopyData(CWnd*, COPYDATASTRUCT*) { return FALSE; }
void CHomeDlg::OnBtEvent(const BYTE*, DWORD) {}
