#include "LumoraApp.h"

#include "LumoraDlg.h"
#include "LumoraMessages.h"
#include "LumoraRes.h"

CLumoraApp theApp;

BOOL CLumoraApp::InitInstance() {
  RegisterLumoraMessages();
  RegisterLumoraDialogTemplate();
  CLumoraDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  // The program ends with its window: no message loop after it.
  return FALSE;
}

int main() { return AfxWinMain(nullptr, nullptr, GetCommandLineW(), SW_SHOW); }
