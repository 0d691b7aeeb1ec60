#include "OrvaneApp.h"

#include <Unziplib.h>
#include "HomeDlg.h"
#include "shell/core/base/ShellSkinHost.h"
#include "shell/core/base/shell_config.h"
#include "shell/core/base/skin_records.h"
#include "shell/messages/ShellMessages.h"
#include "skin/main_skin.h"
#include "skin/skin_doc.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr LPCWSTR kMainClassName = u"home";
constexpr LPCWSTR kInstanceMutexName = u"Orvane";

BOOL RegisterHomeClass() {
  WNDCLASSW dialogClass{};
  if (!GetClassInfoW(nullptr, u"Dialog", &dialogClass)) return FALSE;
  dialogClass.lpszClassName = kMainClassName;
  return RegisterClassW(&dialogClass) != 0;
}

}  // namespace

BOOL LoadUiConfigDoc(const char* path) { return LoadSkinDoc(path); }

void CreateMainSkin() {
  if (!g_pMainSkin) g_pMainSkin = new CMainSkin(SkinDocRoot());
}

BOOL COrvaneApp::InitInstance() {
  // Every skinned screen of the shell beeps, keys and touches through the MCU.
  InstallShellSkinHost();
  // The MCU notifications that point into this process's frame buffers never cross to another
  // program, and no other program can hand the shell such a pointer.
  MarkShellMessagesForTheLayer();
  if (!RegisterHomeClass()) {
    MessageBoxW(nullptr, u"ERROR", nullptr, MB_OK);
    return FALSE;
  }
  // The first copy keeps the mutex until it ends; a second copy leaves the first alone.
  HANDLE instance = CreateMutexW(nullptr, TRUE, kInstanceMutexName);
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(instance);
    return FALSE;
  }
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  LoadConfig();
  CHomeDlg home;
  m_pMainWnd = &home;
  home.DoModal();
  home.DestroyWindow();
  m_pMainWnd = nullptr;
  return FALSE;
}

int COrvaneApp::ExitInstance() {
  DeleteSkins();
  CoUninitialize();
  return CWinApp::ExitInstance();
}

void COrvaneApp::LoadConfig() {
  GetModuleFileNameW(nullptr, g_szAppDir, 260);
  WCHAR* lastBackslash = nullptr;
  for (WCHAR* c = g_szAppDir; *c; ++c)
    if (*c == u'\\') lastBackslash = c;
  if (lastBackslash) lastBackslash[1] = 0;

  WideCharToMultiByte(CP_ACP, 0, g_szAppDir, -1, m_szUiConfig, sizeof m_szUiConfig, nullptr, nullptr);
  strncat(m_szUiConfig, "UI800480\\uiconfig.xml", sizeof m_szUiConfig - strlen(m_szUiConfig) - 1);

  ReadConfigIni();
  ReadLanguage();
  // Without its main skin the shell has nothing to show: it ends before any window exists.
  if (!LoadUiConfigDoc(m_szUiConfig)) exit(0);
  CreateMainSkin();
  g_hWallpaper = UnZipFile(g_nWallpaper);
}
