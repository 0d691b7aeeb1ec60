/*
 * Fills in the phone's main skin record by hand, once: when g_pMainSkin already exists the whole
 * function is skipped, so text sizes and colours set before then stay as they are.
 */
#include "PhoneMainSkin.h"

#include "skin/main_skin.h"
#include "skin/skin_font.h"

#include <cstring>

void CreatePhoneMainSkin() {
  if (g_pMainSkin) return;
  g_pMainSkin = new CMainSkin();
  g_nTitleSize = 34;
  g_nNameTextSize = 26;
  g_clrNormalText = RGB(255, 255, 255);
  g_clrTimeText = RGB(255, 255, 255);
  auto* top = new SkinButton{};
  std::strcpy(top->szName, "top");
  top->nID = 10200;
  top->rc = {675, 0, 775, 60};
  std::strcpy(top->szUpBmpPath, "\\ResidentFlash2\\app\\UI800480\\main\\top.bmp");
  std::strcpy(top->szDnBmpPath, "\\ResidentFlash2\\app\\UI800480\\main\\top_sel.bmp");
  g_pMainSkin->m_lstTitle.Add(top);
}
