#include "BrowserPath.h"

#include <common.h>
#include "libs/ini/ini_file.h"
#include "shell/core/base/shell_config.h"

BOOL IsProgramName(const WCHAR* name) {
  const int n = lstrlenW(name);
  if (n < 4) return FALSE;
  const WCHAR* tail = name + n - 4;
  return lstrcmpW(tail, u".exe") == 0 || lstrcmpW(tail, u".EXE") == 0;
}

BOOL CutBrowserPath(WCHAR* path) {
  const int n = lstrlenW(path);
  int cut = -1;
  for (int i = n - 2; i >= 0 && cut < 0; --i)
    if (path[i] == u'\\') cut = i;
  for (int i = n - 2; i >= 0 && cut < 0; --i)
    if (path[i] == u'/') cut = i;
  if (cut <= 0) return FALSE;
  path[cut] = 0;
  return TRUE;
}

BOOL OpenBrowserEntry(BrowserPath& path, int index, const WCHAR* name) {
  BrowserPath next;
  lstrcpynW(next, path, BROWSER_PATH_CHARS);
  const BOOL bProgram = IsProgramName(next);
  if (index == 0) {
    if (!CutBrowserPath(next)) return FALSE;
    // From a chosen program up goes past its own folder; in a folder of the root's level the
    // first step is all there is.
    if (bProgram) CutBrowserPath(next);
  } else {
    if (bProgram) CutBrowserPath(next);
    const int used = lstrlenW(next);
    if (used + 1 + lstrlenW(name) >= BROWSER_PATH_CHARS) return FALSE;
    next[used] = u'\\';
    lstrcpynW(next + used + 1, name, BROWSER_PATH_CHARS - used - 1);
  }
  lstrcpynW(path, next, BROWSER_PATH_CHARS);
  return TRUE;
}

void BrowserPathText(const WCHAR* path, WCHAR (&text)[BROWSER_PATH_TEXT_CHARS]) {
  const int n = lstrlenW(path);
  if (n < BROWSER_PATH_TEXT_CHARS) {
    lstrcpynW(text, path, BROWSER_PATH_TEXT_CHARS);
    return;
  }
  lstrcpynW(text, u"...", BROWSER_PATH_TEXT_CHARS);
  lstrcpynW(text + 3, path + n - 16, BROWSER_PATH_TEXT_CHARS - 3);
}

BOOL ChooseNaviProgram(const WCHAR* path) {
  // A path cut short would start another program, or none: it is not stored at all.
  const int bytes = WideCharToMultiByte(CP_ACP, 0, path, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0 || bytes > static_cast<int>(sizeof g_szNaviPath)) return FALSE;
  UnicodeToMulti(g_szNaviPath, path);
  SaveIniString("navigation", "softpath", g_szNaviPath, CONFIG_INI_PATH);
  return TRUE;
}
