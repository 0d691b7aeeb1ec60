// The shell program's application object: one copy of the program at a time, the settings
// and the main skin read before any window exists, then the main window run modally for the
// whole life of the process.
#pragma once

#include <afxwin.h>

class COrvaneApp : public CWinApp {
public:
  COrvaneApp() = default;

  BOOL InitInstance() override;
  int ExitInstance() override;
  // Fills the configuration state; ends the process when the main skin cannot be loaded.
  void LoadConfig();

  char m_szUiConfig[260] = {};
};

// Replaces the shared skin document by the file at path; TRUE when it loaded.
BOOL LoadUiConfigDoc(const char* path);
// Builds the main skin record from the loaded document into its slot.
void CreateMainSkin();
