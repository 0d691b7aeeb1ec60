// The game program's application object: runs the one window modally and ends with it.
#pragma once

#include <afxwin.h>

class CLumoraApp : public CWinApp {
public:
  BOOL InitInstance() override;
};
