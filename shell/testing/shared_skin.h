// What a main window leaves in the skin's shared state (the volume pictures, the volume and main
// skin records, the skin document), freed after each test so the next one starts from nothing.
#pragma once

#include "skin/main_skin.h"
#include "skin/screen_state.h"
#include "skin/skin_doc.h"
#include "skin/volume_skin.h"

#include <tinyxml.h>

namespace shell_test {

inline void FreeSharedSkin() {
  for (HBITMAP* b : {&g_hVolumeBmp, &g_hMuteBmp, &g_hLoudBmp}) {
    if (*b) DeleteObject(*b);
    *b = nullptr;
  }
  for (HBITMAP& b : g_ahVolumeNum) {
    if (b) DeleteObject(b);
    b = nullptr;
  }
  DeleteSkinRecord(g_pVolumeSkin);
  DeleteSkinRecord(g_pMainSkin);
  delete g_pSkinDoc;
  g_pSkinDoc = nullptr;
}

}  // namespace shell_test
