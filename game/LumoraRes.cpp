/*
 * Builds a picture's file path from its resource number and registers the window's template.
 */
#include "LumoraRes.h"

#include "hu/dialog_template.h"

namespace {

const WCHAR kLumoraResFolder[] = u"\\ResidentFlash2\\app\\Lumora\\res";

}  // namespace

HBITMAP LoadResBitmap(UINT nID) {
  WCHAR szPath[MAX_PATH];
  // Number 129 gives a path ending in \res\129.bmp.
  wsprintfW(szPath, u"%s\\%u.bmp", kLumoraResFolder, nID);
  return SHLoadDIBitmap(szPath);
}

void RegisterLumoraDialogTemplate() {
  hu::DialogTemplate dialogTemplate;
  dialogTemplate.title = u"Lumora";
  hu::RegisterDialogTemplate(IDD_LUMORA_DIALOG, dialogTemplate);
}
