// The shell's form of the main skin record, parsed from the root of uiconfig.xml, which the
// start-up has already loaded into the shared document.
#include "main_skin.h"

#include <cstdio>

#include <tinyxml.h>

#include "shell_config.h"
#include "skin_font.h"

CMainSkin::CMainSkin() {
  const TiXmlElement* root = g_pSkinDoc ? g_pSkinDoc->RootElement() : nullptr;
  SkinSectionReader reader(root);
  Fields(reader);
  snprintf(m_szBackground, sizeof m_szBackground, "\\ResidentFlash2\\app\\skin\\skin%d.bmp",
           g_nWallpaper);
  ParseSkinFont(root ? root->FirstChildElement("font") : nullptr);
}
