#include <afxwin.h>
#include "hu/device_path.h"
#include "hu/trace.h"

#include <cstdio>
#include <errno.h>
#include <string>

namespace {

CWinApp* g_app = nullptr;

// The program file's name without its folder and extension, as the framework names an
// application that gives itself no name.
LPCTSTR ModuleBaseName() {
  static std::u16string name;
  WCHAR path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  name = path;
  const size_t folder = name.find_last_of(u"\\/");
  if (folder != std::u16string::npos) name.erase(0, folder + 1);
  const size_t dot = name.rfind(u'.');
  if (dot != std::u16string::npos && dot > 0) name.erase(dot);
  return name.c_str();
}

}  // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName) : m_pszAppName(lpszAppName) { g_app = this; }

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

int CWinApp::Run() {
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  m_nExitCode = static_cast<int>(msg.wParam);
  return ExitInstance();
}

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

HINSTANCE AfxGetInstanceHandle() { return g_app ? g_app->m_hInstance : nullptr; }

int AfxWinMain(HINSTANCE hInstance, HINSTANCE, LPTSTR lpCmdLine, int nCmdShow) {
  CWinApp* app = AfxGetApp();
  if (!app) return -1;
  // Everything a program of the device reads and keeps lies on the device: without one it would
  // find nothing and end as if it had done its work. It says so where it was started instead.
  if (const std::string why = hu::WhyNoDevice(); !why.empty()) {
    std::fprintf(stderr, "%s: no device: %s\n", program_invocation_short_name, why.c_str());
    return hu::kNoDeviceExitCode;
  }
  hu::trace::StartLog();
  app->m_hInstance = hInstance;
  app->m_lpCmdLine = lpCmdLine;
  app->m_nCmdShow = nCmdShow;
  if (!app->m_pszAppName) app->m_pszAppName = ModuleBaseName();
  if (!app->InitInstance()) {
    if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    return app->ExitInstance();
  }
  return app->Run();
}
