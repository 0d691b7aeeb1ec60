#include "KestromApp.h"

#include <Unziplib.h>
#include "KestromDlg.h"
#include "PhoneMainSkin.h"
#include "bt/include/BtAppPacket.h"
#include "bt/include/BtFiles.h"
#include "bt/include/BtMessages.h"
#include "libs/ini/ini_file.h"
#include "libs/ini/program_settings.h"
#include "phone/common/BtSkin.h"
#include "phone/host/PhoneSkinHost.h"
#include "skin/skin_doc.h"

BOOL g_bStartShow = FALSE;
BOOL g_bStartA2dp = FALSE;

BOOL CKestromApp::InitInstance() {
  // The messages that carry this program's heap blocks never come from another program.
  MarkBtMessagesForTheLayer();
  // The first copy keeps the mutex until it ends; a second copy ends at once and tells it nothing.
  HANDLE instance = CreateMutexW(nullptr, TRUE, m_pszAppName);
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(instance);
    return FALSE;
  }
  const LPCWSTR commandLine = GetCommandLineW();
  g_bStartShow = lstrcmpW(commandLine, u"show") == 0;
  g_bStartA2dp = lstrcmpW(commandLine, u"a2dp") == 0;
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  InstallPhoneSkinHost();
  InitPaths();
  CKestromDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  dlg.DestroyWindow();
  m_pMainWnd = nullptr;
  return FALSE;
}

void CKestromApp::InitPaths() {
  LoadBackgroundIndex();
  LoadLanguage();
  InitSkinAndCore();
}

void CKestromApp::LoadBackgroundIndex() {
  g_nWallpaper = static_cast<BYTE>(ReadIniInt("setting", "mainbmpindex", 0, BT_CONFIG_INI));
}

void CKestromApp::LoadLanguage() { g_nLanguage = ReadIniInt("language", "lan", 1, BT_CONFIG_INI); }

void CKestromApp::InitSkinAndCore() {
  CreatePhoneMainSkin();
  // The screens take their background from the wallpaper library themselves.
  if (HBITMAP wallpaper = UnZipFile(g_nWallpaper)) DeleteObject(wallpaper);
  g_pBtAppPacket = new BtAppPacket();
  BuildRequiredSkinRecord(g_pBtSkin);
}
