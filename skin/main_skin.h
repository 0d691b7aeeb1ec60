// The main skin record: the launcher, the tips, and the title buttons that every skinned screen
// shows. The shell parses it from the root of uiconfig.xml; the phone program builds its own
// form in code, from an empty record.
#pragma once

#include "skin_record.h"

class CMainSkin : public CSkinRecord {
public:
  // Empty: no path, no button, the text settings untouched.
  CMainSkin() = default;
  // From the root of a main skin file (NULL: empty) and its "font" element; the background is
  // the wallpaper file of g_nWallpaper.
  explicit CMainSkin(const TiXmlElement* root);

  // The fields read from the file, from the root's elements.
  template <class V>
  void Fields(V& v) {
    v.Image("tips/background", m_szTipsBackground);
    v.Image("tips/error", m_szError);
    v.Image("tips/warning", m_szWarning);
    v.Image("tips/warningtitle", m_szWarningTitle);
    v.Buttons("tips", m_lstTips);
    v.Image("mainwindow/background1", m_szBackground1);
    v.ImageRun("mainwindow/number", 0, m_aszNumber);
    v.ImageRun("mainwindow/text", 0, m_aszText);
    v.Image("mainwindow/backsighttitle", m_szBacksightTitle);
    v.Image("mainwindow/invalid", m_szInvalid);
    v.Image("mainwindow/su", m_szSu);
    v.Buttons("mainwindow", m_lstMain);
    v.Buttons("title", m_lstTitle);
    v.Buttons("leftbutton", m_lstLeft);
  }

  // "tips"
  SkinPath m_szTipsBackground{};
  SkinPath m_szError{};
  SkinPath m_szWarning{};
  SkinPath m_szWarningTitle{};
  CSkinButtonList m_lstTips;
  // "mainwindow"; the background is not read: it is the wallpaper file of the index at build time.
  SkinPath m_szBackground{};
  SkinPath m_szBackground1{};
  SkinPath m_aszNumber[11]{};
  SkinPath m_aszText[19]{};
  SkinPath m_szBacksightTitle{};
  SkinPath m_szInvalid{};
  SkinPath m_szSu{};
  CSkinButtonList m_lstMain;
  // The root's "title" (the title buttons of every screen) and "leftbutton".
  CSkinButtonList m_lstTitle;
  CSkinButtonList m_lstLeft;
};

extern CMainSkin* g_pMainSkin;
