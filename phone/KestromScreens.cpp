// The main window as owner of the phone's other screens and of the reverse-camera overlay, and
// its answers to the shell's leave rule, the wallpaper change and the steering-wheel phone keys.
#include "BtAppPacket.h"
#include "BtSettings.h"
#include "BtSkin.h"
#include "GCallApp.h"
#include "GPBMgr.h"
#include "GPhoneApp.h"
#include "KestromDlg.h"
#include "PBGlobals.h"
#include "Unziplib.h"
#include "screen_state.h"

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

void DestroyScreen(CDialog*& screen) {
  if (!screen) return;
  if (screen->GetSafeHwnd()) screen->DestroyWindow();
  delete screen;
  screen = nullptr;
}

uint64_t AutoConnectAddress() {
  uint64_t address = 0;
  g_BtAutoConnect.GetAddress(&address);
  return address;
}

}  // namespace

void CKestromDlg::OnSwitchScreen(BYTE screen) {
  m_bMusicFromMenu = TRUE;
  m_nCurScreen = screen;
  switch (screen) {
    case KESTROM_SCREEN_PHONEBOOK:
      if (HfpConnected()) RequestList(E_PB_CONTACT);
      OpenSubScreen(m_pPhoneBookDlg, screen);
      break;
    case KESTROM_SCREEN_MUSIC: RunMusicScreen(FALSE); break;
    case KESTROM_SCREEN_SETTINGS: OpenSubScreen(m_pSettingDlg, screen); break;
    case KESTROM_SCREEN_HISTORY: ShowCallRecords(); break;
  }
}

void CKestromDlg::ShowCallRecords() {
  if (HfpConnected()) RequestList(E_PB_ALL_HISTORY);
  OpenSubScreen(m_pCallRecdDlg, KESTROM_SCREEN_HISTORY);
}

void CKestromDlg::OpenSubScreen(CDialog*& screen, BYTE which) {
  if (screen) {
    screen->ShowWindow(SW_SHOWNORMAL);
    UpdateWindow();
    return;
  }
  screen = CreateSubScreen(which);
}

// The phone book (CBtPhoneBookDlg), the settings (CBtSetting) and the call history
// (CBtCallRecdDlg) are made here, modeless on template 129 with this window as parent, once those
// screens exist; until then the menu's entries open nothing.
CDialog* CKestromDlg::CreateSubScreen(BYTE) { return nullptr; }

// The music screen (CA2DPDlg) runs here modally with this window as parent, once it exists; the
// handler returns when it closes.
void CKestromDlg::RunMusicScreen(BOOL) {
  if (!g_pAvrcpSkin) BuildSkinRecord(g_pAvrcpSkin);
}

BOOL CKestromDlg::OnLeave(WPARAM mode) {
  if (InCall()) {
    OutputDebugStringW(u"[KESTROM]----------------------------------蓝牙正在通话中------------\r\n");
    return FALSE;
  }
  m_bPressPending = FALSE;
  m_nCurScreen = KESTROM_SCREEN_NONE;
  m_bPainted = FALSE;
  ReleaseTitleButtons();
  g_CallStateMachine.GetCallState()->SetShown(0);
  if (mode != kPhoneMode) {
    OutputDebugStringW(u"[KESTROM]-------------------------------Dail  ON_WM_USER_HIDEWINDOW\r\n");
    m_szNumber[0] = 0;
    ShowWindow(SW_HIDE);
    DrawNumber(nullptr, KESTROM_SHOW_TYPED);
    UpdateWindow();
    DestroySubDialogs();
  }
  return TRUE;
}

void CKestromDlg::DestroySubDialogs() {
  DestroyScreen(m_pPhoneBookDlg);
  DestroyScreen(m_pSettingDlg);
  DestroyScreen(m_pCallRecdDlg);
}

void CKestromDlg::OnSkinChange(WPARAM wallpaper) {
  // The pad image holds the wallpaper bitmap: it lets go of it before the bitmap changes, and
  // an index without a wallpaper keeps the one there is.
  HBITMAP fresh = wallpaper < kWallpapers ? UnZipFile(static_cast<UINT>(wallpaper)) : nullptr;
  m_dcPad.DeleteDC();
  if (fresh) {
    m_bmpBg.DeleteObject();
    m_bmpBg.Attach(fresh);
    m_hBgBmp = fresh;
  }
  BuildMemDC();
  m_dcPad.CreateCompatibleDC(&m_dcMem);
  if (m_bmpBg.GetSafeHandle()) m_dcPad.SelectObject(&m_bmpBg);
  PaintPad();
  DrawState(HfpConnected() ? 2 : 0);
  if (m_bVolumeShown) DrawVolume();
  Invalidate(FALSE);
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
  BtCommand& stack = core.GetCommand();
  if (!HfpConnected()) {
    core.SetMode(4);
    return;
  }
  if (core.m_fgCallAudio) stack.HFP_AudioConnection(0);
  stack.HFP_RemoveConnection();
  core.m_fgHfpConnected = 0;
  DropDunAndHeadset();
  g_fgMusicReconnect = 0;
  stack.HSPG_RemoveConnection();
  stack.A2DP_Disconnect();
  core.m_fgA2dpConnected = 0;
  DropOtherLinks();
}

void CKestromDlg::DisconnectAll() {
  if (!g_pBtAppPacket) return;
  BtAppPacket& core = *g_pBtAppPacket;
  BtCommand& stack = core.GetCommand();
  const bool hfp = HfpConnected();
  if (hfp) {
    stack.HFP_RemoveConnection();
    core.m_fgHfpConnected = 0;
  }
  DropDunAndHeadset();
  if (core.GetProfileFlags() & BT_PROFILE_A2DP_STREAM) {
    g_fgMusicReconnect = 0;
    stack.HSPG_RemoveConnection();
    stack.A2DP_Disconnect();
    core.m_fgA2dpConnected = 0;
  }
  DropOtherLinks();
  if (!hfp) core.SetMode(4);
}

void CKestromDlg::DropDunAndHeadset() {
  BtAppPacket& core = *g_pBtAppPacket;
  if (core.m_fgDunConnected) {
    core.GetCommand().DUN_RemoveConnection();
    core.SetDunConnected(0);
  }
  if (core.m_fgHspConnected) {
    core.GetCommand().HSPG_RemoveConnection();
    core.m_fgHspConnected = 0;
  }
}

void CKestromDlg::DropOtherLinks() {
  BtAppPacket& core = *g_pBtAppPacket;
  if (!core.m_fgAvrcpConnected) return;
  const uint64_t address = AutoConnectAddress();
  core.GetCommand().AVRCP_Disconnect(&address);
  core.m_fgAvrcpConnected = 0;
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
  if (!m_pBacksightDlg) {
    // Topmost on its own: a window of another program as owner would tie the overlay to it.
    m_pBacksightDlg = std::make_unique<CBacksightDlg>();
    m_pBacksightDlg->Create(kSubScreenTemplate, nullptr);
  }
  m_pBacksightDlg->ShowWindow(SW_SHOW);
  m_pBacksightDlg->SetForegroundWindow();
  m_pBacksightDlg->SetActiveWindow();
}

void CKestromDlg::DestroyBacksight() {
  if (!m_pBacksightDlg) return;
  if (m_pBacksightDlg->GetSafeHwnd()) {
    m_pBacksightDlg->ShowWindow(SW_HIDE);
    m_pBacksightDlg->DestroyWindow();
  }
  m_pBacksightDlg.reset();
}
