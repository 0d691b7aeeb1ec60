// The main window: for now a plain skinned screen on the wallpaper.
#pragma once

#include "CeBasicDlg.h"

class CHomeDlg : public CCeBasicDlg {
public:
  explicit CHomeDlg(CWnd* pParent = nullptr);
};
