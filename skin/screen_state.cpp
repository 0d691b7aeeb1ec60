/*
 * Holds the state, fonts and images that title bars draw from. CreateFonts reads the text sizes
 * and g_nLanguage when it runs, so both must be set before it, and a later change shows only after
 * another call. LoadTitleBitmaps likewise needs g_pMainSkin built first and does nothing without
 * it.
 */
#include "screen_state.h"

#include "main_skin.h"
#include "skin_button.h"
#include "skin_font.h"
#include "skin_host.h"

#include <algorithm>
#include <cstring>

int g_nVolume = 0;
BOOL g_bMute = FALSE;
BOOL g_bBacksight = FALSE;

HBITMAP g_ahVolumeNum[10] = {};
HBITMAP g_hMuteBmp = nullptr;
HBITMAP g_hVolumeBmp = nullptr;
HBITMAP g_hLoudBmp = nullptr;

HBITMAP g_hTopUpBmp = nullptr;
HBITMAP g_hTopDnBmp = nullptr;
HBITMAP g_hBackUpBmp = nullptr;
HBITMAP g_hBackDnBmp = nullptr;

CFont g_fontTitle;
CFont g_fontName;
CFont g_fontButton;
CFont g_fontTime;
CFont g_fontFreq;

// Out-of-range numbers are pulled to the nearer end: -5 is stored as 0, 55 as 40.
void StoreVolume(int volume) { g_nVolume = std::clamp(volume, 0, MAX_VOLUME); }

namespace {

void CreateSharedFont(CFont& font, SHORT size) {
  font.DeleteObject();
  LOGFONTW logFont{};
  // A positive height asks for the character cell, internal leading included, so the letters
  // themselves come out smaller than the size.
  logFont.lfHeight = size;
  logFont.lfWeight = 600;
  if (g_nLanguage != 0) {
    logFont.lfCharSet = GB2312_CHARSET;
    lstrcpynW(logFont.lfFaceName, u"\u5E7C\u5706", LF_FACESIZE);
  } else {
    logFont.lfCharSet = ANSI_CHARSET;
    lstrcpynW(logFont.lfFaceName, u"Tahoma", LF_FACESIZE);
  }
  font.CreateFontIndirect(&logFont);
}

}  // namespace

HBITMAP LoadSkinBitmap(const char* path) {
  WCHAR wide[260];
  // The buffer must also hold the terminator, so a path of more than 259 wide characters fails to
  // convert and gives NULL.
  if (!path || !MultiByteToWideChar(CP_ACP, 0, path, -1, wide, 260)) return nullptr;
  return SHLoadDIBitmap(wide);
}

void CreateFonts() {
  const bool all = SkinHost().Form().bAllFonts;
  CreateSharedFont(g_fontTitle, g_nTitleSize);
  if (all) CreateSharedFont(g_fontButton, g_nButtonSize);
  CreateSharedFont(g_fontName, g_nNameTextSize);
  if (all) {
    CreateSharedFont(g_fontTime, g_nTimeTextSize);
    CreateSharedFont(g_fontFreq, g_nFreqTextSize);
  }
}

void LoadTitleBitmaps() {
  if (!g_pMainSkin) return;
  // Buttons are matched by name, not position; a name missing from the list leaves its two handles
  // unchanged.
  for (INT_PTR i = 0; i < g_pMainSkin->m_lstTitle.GetSize(); ++i) {
    const SkinButton* button = SkinButtonAt(g_pMainSkin->m_lstTitle, i);
    if (strcmp(button->szName, "top") == 0) {
      g_hTopUpBmp = LoadSkinBitmap(button->szUpBmpPath);
      g_hTopDnBmp = LoadSkinBitmap(button->szDnBmpPath);
    }
    if (strcmp(button->szName, "back") == 0) {
      g_hBackUpBmp = LoadSkinBitmap(button->szUpBmpPath);
      g_hBackDnBmp = LoadSkinBitmap(button->szDnBmpPath);
    }
  }
}
