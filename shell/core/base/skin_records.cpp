/*
 * Defines the global slots of the skin records and the one function that empties them. A slot
 * starts null, is filled when its record is first built, and returns to null in DeleteSkins, so
 * null means "not built". A new record type needs a slot here, an extern declaration in the header
 * and its own line in DeleteSkins, or it is left behind at exit.
 */
#include "skin_records.h"

#include "skin/main_skin.h"
#include "skin/volume_skin.h"

#include <tinyxml.h>

CRadioSkin* g_pRadioSkin = nullptr;
CIpodSkin* g_pIpodSkin = nullptr;
CAvinSkin* g_pAvinSkin = nullptr;
CAtvSkin* g_pAtvSkin = nullptr;
CSettingSkin* g_pSettingSkin = nullptr;
CResetSkin* g_pResetSkin = nullptr;
CSystemPageSkin* g_pSystemPageSkin = nullptr;
CTimeSkin* g_pTimeSkin = nullptr;
CSysInfoSkin* g_pSysInfoSkin = nullptr;
CBrowserSkin* g_pBrowserSkin = nullptr;
CFunctionSkin* g_pFunctionSkin = nullptr;
CDateSkin* g_pDateSkin = nullptr;
CWheelSkin* g_pWheelSkin = nullptr;
CWallpaperSkin* g_pWallpaperSkin = nullptr;
CLogoSkin* g_pLogoSkin = nullptr;
CUsbSkin* g_pUsbSkin = nullptr;
CDvdPlaySkin* g_pDvdPlaySkin = nullptr;
CNumSkin* g_pNumSkin = nullptr;
CLoadingSkin* g_pLoadingSkin = nullptr;
CCdSkin* g_pCdSkin = nullptr;
CNaviPreloadSkin* g_pNaviPreloadSkin = nullptr;
CTouchTipSkin* g_pTouchTipSkin = nullptr;

void DeleteSkins() {
  // The delete needs the document's complete type to run its destructor, hence the tinyxml.h
  // include. With no document loaded the pointer is null and the delete does nothing.
  delete g_pSkinDoc;
  g_pSkinDoc = nullptr;
  // The main and volume slots are not defined above but are emptied here as well.
  DeleteSkinRecord(g_pMainSkin);
  DeleteSkinRecord(g_pVolumeSkin);
  DeleteSkinRecord(g_pRadioSkin);
  DeleteSkinRecord(g_pIpodSkin);
  DeleteSkinRecord(g_pAvinSkin);
  DeleteSkinRecord(g_pAtvSkin);
  DeleteSkinRecord(g_pSettingSkin);
  DeleteSkinRecord(g_pResetSkin);
  DeleteSkinRecord(g_pSystemPageSkin);
  DeleteSkinRecord(g_pTimeSkin);
  DeleteSkinRecord(g_pSysInfoSkin);
  DeleteSkinRecord(g_pBrowserSkin);
  DeleteSkinRecord(g_pFunctionSkin);
  DeleteSkinRecord(g_pDateSkin);
  DeleteSkinRecord(g_pWheelSkin);
  DeleteSkinRecord(g_pWallpaperSkin);
  DeleteSkinRecord(g_pLogoSkin);
  DeleteSkinRecord(g_pUsbSkin);
  DeleteSkinRecord(g_pDvdPlaySkin);
  DeleteSkinRecord(g_pNumSkin);
  DeleteSkinRecord(g_pLoadingSkin);
  DeleteSkinRecord(g_pCdSkin);
  DeleteSkinRecord(g_pNaviPreloadSkin);
  DeleteSkinRecord(g_pTouchTipSkin);
}
