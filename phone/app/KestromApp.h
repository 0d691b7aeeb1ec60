// The phone program's application object: one copy of the program at a time, the first screen
// chosen by the command line, the settings shared with the shell, the skin records and the
// Bluetooth core made before any window, then the main window run modally for the whole life of
// the process.
#pragma once

#include <afxwin.h>

// The main window shows itself at the end of its initialisation: the command line is "show".
extern BOOL g_bStartShow;
// The music screen opens at the end of the main window's initialisation: the command line is "a2dp".
extern BOOL g_bStartA2dp;

class CKestromApp : public CWinApp {
public:
  // Always FALSE: the program ends when the main window's modal loop does.
  BOOL InitInstance() override;
  void InitPaths();
  void LoadBackgroundIndex();
  void LoadLanguage();
  // The reduced main skin record, the wallpaper, the core object and the bt.xml record.
  void InitSkinAndCore();
};
