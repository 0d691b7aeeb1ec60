// Scaffolding while the main window is built: each area removes the stubs it implements.
#include "HomeDlg.h"

HWND FindProcessWindow(DWORD) { return nullptr; }

// HomeModes.cpp
void CHomeDlg::OnMenuCommand(int) {}
void CHomeDlg::SwitchMode(int) {}
void CHomeDlg::CloseSourceDialogs(int) {}
void CHomeDlg::HideNaviPreload(BOOL) {}
void CHomeDlg::ShowNavigationWindow() {}

// HomePrograms.cpp
void CHomeDlg::StartBtApp() {}
void CHomeDlg::StartNavigation() {}
void CHomeDlg::CloseGames() {}
