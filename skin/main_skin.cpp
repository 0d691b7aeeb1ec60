/*
 * Fills the main skin record from the parsed root, then sets its wallpaper path from g_nWallpaper
 * at that moment: 3 gives skin3.bmp.
 */
#include "main_skin.h"

#include "libs/ini/program_settings.h"
#include "skin_font.h"

#include <tinyxml.h>

#include <cstdio>

CMainSkin* g_pMainSkin = nullptr;

CMainSkin::CMainSkin(const TiXmlElement* root) {
  SkinSectionReader reader(root);
  Fields(reader);
  snprintf(m_szBackground, sizeof m_szBackground, "\\ResidentFlash2\\app\\skin\\skin%d.bmp", g_nWallpaper);
  ParseSkinFont(root ? root->FirstChildElement("font") : nullptr);
}
