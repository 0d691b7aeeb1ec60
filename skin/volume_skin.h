// The title bar's volume indicator images; both programs build it once from the main window.
#pragma once

#include "skin_record.h"

class CVolumeSkin : public CSkinRecord {
public:
  static constexpr const char* kFile = "\\ResidentFlash2\\app\\UI800480\\volume\\volume.xml";
  static constexpr const char* kSection = "volume";

  CVolumeSkin() { ParseSkinSection(*this); }

  template <class V>
  void Fields(V& v) {
    v.ImageRun("num", 0, m_aszNum);
    v.Image("mute", m_szMute);
    v.Image("volumn", m_szVolumn);
    v.Image("loud", m_szLoud);
  }

  SkinPath m_aszNum[10]{};
  SkinPath m_szMute{};
  SkinPath m_szVolumn{};
  SkinPath m_szLoud{};
};

extern CVolumeSkin* g_pVolumeSkin;
