// Scaffolding while the main window is built: each area removes the stubs it implements.
#include "HomeDlg.h"

// HomeWindowProc.cpp
LRESULT CHomeDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return CCeBasicDlg::WindowProc(message, wParam, lParam);
}
void CHomeDlg::OnTimer(UINT_PTR) {}

// HomePhoneLink.cpp
BOOL CHomeDlg::OnCopyData(CWnd*, COPYDATASTRUCT*) { return FALSE; }
void CHomeDlg::OnBtEvent(const BYTE*, DWORD) {}
