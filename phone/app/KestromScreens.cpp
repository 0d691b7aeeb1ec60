// The main window as owner of the phone's other screens and of the reverse-camera overlay, and
// its answers to the shell's leave rule, the wallpaper change and the steering-wheel phone keys.
#include <Unziplib.h>
#include "KestromDlg.h"
#include "bt/include/BtAppPacket.h"
#include "bt/include/BtSettings.h"
#include "bt/include/GCallApp.h"
#include "bt/include/GPBMgr.h"
#include "bt/include/GPhoneApp.h"
#include "bt/include/PBGlobals.h"
#include "phone/common/BtLinks.h"
#include "phone/common/BtSkin.h"
#include "phone/screens/A2DPDlg.h"
#include "phone/screens/BtCallRecdDlg.h"
#include "phone/screens/BtPhoneBookDlg.h"
#include "phone/screens/BtSetting.h"
#include "skin/BackgroundCopy.h"
#include "skin/screen_state.h"

namespace {

constexpr UINT kSubScreenTemplate = 129;
constexpr WPARAM kPhoneMode = 4;
constexpr UINT kWallpapers = 18;

// The phone-book request for a list the screen shows when it loads: from the local files, and only
// when the list has not loaded yet.
void RequestList(E_PB_TYPE eType) {
  GPBMgrCommon* manager = GPBMgrContext::GetMGRCommon(eType);
  g_fgPBLoadNeeded = manager && manager->GetState() == PB_STATE_LOADED ? 0 : 1;
  g_ePBCurType = eType;
  g_u4PBLoaderToUse = PB_LOADER_LOCAL;
}

template <class Screen>
void DestroyScreen(Screen*& screen) {
  if (!screen) return;
  if (screen->GetSafeHwnd()) screen->DestroyWindow();
  delete screen;
  screen = nullptr;
}

}  // namespace

void CKestromDlg::OnSwitchScreen(BYTE screen) {
  m_screens.m_bMusicFromMenu = TRUE;
  m_screens.m_nCurScreen = screen;
  switch (screen) {
    case KESTROM_SCREEN_PHONEBOOK:
      if (HfpConnected()) RequestList(E_PB_CONTACT);
      OpenListScreen(m_screens.m_pPhoneBookDlg);
      break;
    case KESTROM_SCREEN_MUSIC: RunMusicScreen(FALSE); break;
    case KESTROM_SCREEN_SETTINGS: OpenSubScreen(m_screens.m_pSettingDlg, screen); break;
    case KESTROM_SCREEN_HISTORY: ShowCallRecords(); break;
  }
}

void CKestromDlg::ShowCallRecords() {
  if (HfpConnected()) RequestList(E_PB_ALL_HISTORY);
  OpenListScreen(m_screens.m_pCallRecdDlg);
}

// The first opening shows the list as every later one does: made without it, the screen would
// show none until it was opened again.
template <class Screen>
void CKestromDlg::OpenListScreen(Screen*& screen) {
  if (!screen) {
    screen = new Screen(this, *this);
    screen->Create(kSubScreenTemplate, this);
  }
  screen->RefreshList();
  screen->ShowWindow(SW_SHOWNORMAL);
  UpdateWindow();
}

void CKestromDlg::OpenSubScreen(CDialog*& screen, BYTE which) {
  if (screen) {
    screen->ShowWindow(SW_SHOWNORMAL);
    UpdateWindow();
    return;
  }
  screen = CreateSubScreen(which);
}

// The settings are made here, modeless on template 129 with this window as parent.
CDialog* CKestromDlg::CreateSubScreen(BYTE screen) {
  CDialog* made = nullptr;
  switch (screen) {
    case KESTROM_SCREEN_SETTINGS: made = new CBtSetting(this); break;
    default: return nullptr;
  }
  made->Create(kSubScreenTemplate, this);
  return made;
}

// The handler returns when the music screen closes. Without avrcp.xml it shows without its
// pictures and keys.
void CKestromDlg::RunMusicScreen(BOOL bOpenedByShell) {
  BuildRequiredSkinRecord(g_pAvrcpSkin);
  CA2DPDlg music(this, bOpenedByShell);
  music.DoModal();
}

BOOL CKestromDlg::OnLeave(WPARAM mode) {
  if (InCall()) {
    OutputDebugStringW(u"[KESTROM]----------------------------------蓝牙正在通话中------------\r\n");
    return FALSE;
  }
  m_touch.m_bPressPending = FALSE;
  m_screens.m_nCurScreen = KESTROM_SCREEN_NONE;
  m_paint.m_bPainted = FALSE;
  ReleaseTitleButtons();
  g_CallStateMachine.GetCallState()->SetShown(0);
  if (mode != kPhoneMode) {
    OutputDebugStringW(u"[KESTROM]-------------------------------Dail  ON_WM_USER_HIDEWINDOW\r\n");
    m_call.m_szNumber[0] = 0;
    ShowWindow(SW_HIDE);
    DrawNumber(nullptr, KESTROM_SHOW_TYPED);
    UpdateWindow();
    DestroySubDialogs();
  }
  return TRUE;
}

void CKestromDlg::DestroySubDialogs() {
  DestroyScreen(m_screens.m_pPhoneBookDlg);
  DestroyScreen(m_screens.m_pSettingDlg);
  DestroyScreen(m_screens.m_pCallRecdDlg);
}

void CKestromDlg::OnSkinChange(WPARAM wallpaper) {
  // The pad image holds the wallpaper bitmap: it lets go of it before the bitmap changes, and
  // an index without a wallpaper keeps the one there is.
  HBITMAP fresh = wallpaper < kWallpapers ? UnZipFile(static_cast<UINT>(wallpaper)) : nullptr;
  m_pad.m_dcPad.DeleteDC();
  if (fresh) ReplaceWallpaper(fresh);
  BuildMemDC();
  SelectWallpaperInto(m_pad.m_dcPad, *this);
  PaintPad();
  DrawState(HfpConnected() ? 2 : 0);
  if (m_bVolumeShown) DrawVolume();
  Invalidate(FALSE);
  if (m_screens.m_pCallRecdDlg) m_screens.m_pCallRecdDlg->OnSkinChange();
  if (m_screens.m_pSettingDlg) static_cast<CBtSetting*>(m_screens.m_pSettingDlg)->OnSkinChange();
  if (m_screens.m_pPhoneBookDlg) m_screens.m_pPhoneBookDlg->OnSkinChange();
}

void CKestromDlg::OnPhoneKey(BYTE key) {
  if (!g_pBtAppPacket) return;
  if (key == 6) DropLinksOfTheKey();
  if (key == 7) {
    if (g_PhoneApp.m_u8HfpAddr) {
      g_pBtAppPacket->GetCommand().HFP_CreateConnection(&g_PhoneApp.m_u8HfpAddr);
    } else if (g_BtAutoConnect.Load()) {
      g_BtAutoConnect.Connect();
    }
    g_fgMusicReconnect = 1;
  }
  if (key == 0) OnBtnAnswer();
  if (key == 1 && InCall()) OnBtnHangUp();
}

void CKestromDlg::DropLinksOfTheKey() {
  BtAppPacket& core = *g_pBtAppPacket;
  if (!HfpConnected()) {
    core.SetMode(4);
    return;
  }
  if (core.m_fgCallAudio) core.GetCommand().HFP_AudioConnection(0);
  DropHandsFreeLink();
  DropDunAndHeadset();
  DropMusicLinks();
  DropOtherLinks();
}

void CKestromDlg::DisconnectAll() {
  if (!g_pBtAppPacket) return;
  const bool hfp = HfpConnected();
  if (hfp) DropHandsFreeLink();
  DropDunAndHeadset();
  if (g_pBtAppPacket->GetProfileFlags() & BT_PROFILE_A2DP_STREAM) DropMusicLinks();
  DropOtherLinks();
  if (!hfp) g_pBtAppPacket->SetMode(4);
}

void CKestromDlg::DropDunAndHeadset() {
  if (g_pBtAppPacket->m_fgDunConnected) DropDunLink();
  if (g_pBtAppPacket->m_fgHspConnected) DropHeadsetLink();
}

void CKestromDlg::DropOtherLinks() {
  if (g_pBtAppPacket->m_fgAvrcpConnected) DropRemoteControlLink();
}

void CKestromDlg::OnBacksight(BYTE state) {
  if (state == g_bBacksight) return;
  WCHAR trace[80];
  wsprintfW(trace, u"[KESTROM]-----------------------g_bBacksight = %d\r\n", state);
  OutputDebugStringW(trace);
  if (state == 1) {
    g_bBacksight = TRUE;
    if (InCall()) ShowBacksight();
  } else if (state == 0) {
    g_bBacksight = FALSE;
    DestroyBacksight();
  }
}

void CKestromDlg::ShowBacksight() {
  if (!m_screens.m_pBacksightDlg) {
    // Topmost on its own: a window of another program as owner would tie the overlay to it.
    m_screens.m_pBacksightDlg = std::make_unique<CBacksightDlg>();
    m_screens.m_pBacksightDlg->Create(kSubScreenTemplate, nullptr);
  }
  m_screens.m_pBacksightDlg->ShowWindow(SW_SHOW);
  m_screens.m_pBacksightDlg->SetForegroundWindow();
  m_screens.m_pBacksightDlg->SetActiveWindow();
}

void CKestromDlg::DestroyBacksight() {
  if (!m_screens.m_pBacksightDlg) return;
  if (m_screens.m_pBacksightDlg->GetSafeHwnd()) {
    m_screens.m_pBacksightDlg->ShowWindow(SW_HIDE);
    m_screens.m_pBacksightDlg->DestroyWindow();
  }
  m_screens.m_pBacksightDlg.reset();
}
