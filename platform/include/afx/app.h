// CWinApp and the framework's globals. A program has one static application object; its main()
// calls AfxWinMain, which runs InitInstance and then, when that returns TRUE, the message loop.
#pragma once

#include "wnd.h"

class CWinApp {
public:
  explicit CWinApp(LPCTSTR lpszAppName = nullptr);
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual BOOL InitInstance() { return TRUE; }
  // The exit code: the WM_QUIT code that ended Run.
  virtual int ExitInstance() { return m_nExitCode; }
  // The message loop until WM_QUIT, then ExitInstance.
  virtual int Run();

  CWnd* GetMainWnd() const { return m_pMainWnd; }

  CWnd* m_pMainWnd = nullptr;
  HINSTANCE m_hInstance = nullptr;
  LPTSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;
  LPCTSTR m_pszAppName = nullptr;

protected:
  int m_nExitCode = 0;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
