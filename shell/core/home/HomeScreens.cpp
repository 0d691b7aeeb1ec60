// The shell's own screens as the main window runs them: which screen each mode shows, and when
// each screen is made, shown, hidden and destroyed. A screen hides itself on the leave message
// that the mode command broadcasts (HomeModes.cpp); the main window destroys it here, either when
// its mode is left (CloseSourceDialogs) or when the main window ends (DestroyChildDialogs).
#include "HomeDlg.h"
#include "shell/core/base/ShellModes.h"
#include "shell/core/base/skin_records.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/common/ModelessScreen.h"
#include "shell/screens/media/CdDlg.h"
#include "shell/screens/media/UsbDlg.h"
#include "shell/screens/radio/DlgRadio.h"
#include "shell/screens/settings/DateTimeDlg.h"
#include "shell/screens/settings/GeneralSettings.h"
#include "shell/screens/settings/SkinDlg.h"
#include "shell/screens/sources/ATVDlg.h"
#include "shell/screens/sources/AVInDlg.h"
#include "shell/screens/sources/BacklightoffDlg.h"
#include "shell/screens/sources/DlgIpod.h"
#include "shell/screens/sources/DvdDlg.h"
#include "shell/screens/sources/FunctionDlg.h"
#include "shell/screens/system/CeBrowserDlg.h"
#include "shell/screens/system/LoadingDlg.h"
#include "shell/screens/system/NaviPreLoadDlg.h"
#include "shell/screens/system/SysInfoDlg.h"
#include "shell/screens/system/TouchCaliDlg.h"
#include "shell/screens/system/TouchTipDlg.h"
#include "shell/screens/system/Warning.h"
#include "shell/screens/system/WheelDlg.h"
#include "skin/screen_state.h"
#include "skin/skin_doc.h"

namespace {

// A modal screen runs on this stack; the switch goes on when it closes.
template <class Screen, class... Args>
void RunModal(CHomeDlg& home, Args... args) {
  Screen screen(&home, args...);
  screen.DoModal();
}

// Made on the first entry of its mode, shown again on the later ones.
template <class Screen>
void ShowModeless(Screen*& slot, UINT nTemplate, CHomeDlg& home) {
  if (!slot) CreateScreen(slot, nTemplate, &home);
  slot->SendMessage(WM_SHOWWINDOW, SW_SHOW);
}

}  // namespace

// The screens' steps on the main window's state.
struct CHomeDlg::ScreenSteps {
  // The calendar and the calibration prompt end by their own Back as well as by a mode change. Ended
  // by Back, their mode would still stand in the shell and in the MCU, and their launcher icon, which
  // asks for that mode again, would open nothing: the shell goes home itself. A prompt closed by
  // reverse gear goes home once the gear is released (OnMcuBacksight).
  template <class Screen>
  static void RunModalBackToHome(CHomeDlg& home, int mode) {
    RunModal<Screen>(home);
    if (home.m_nMode == mode && !g_bBacksight) home.OnMenuCommand(MODE_HOME);
  }

  // The video screens are new on every entry of their mode, and the MCU hears the mode once more
  // as the screen stands.
  template <class Screen>
  static void ShowVideoScreen(Screen*& slot, UINT nTemplate, CHomeDlg& home, int mode) {
    DestroyScreen(slot);
    ShowModeless(slot, nTemplate, home);
    home.ReportMode(mode);
  }
};

// Each screen of the mode table's "Screen" rows joins here: the radio (2), AV input (5), iPod
// (7, 8), settings (11), wheel keys (16), warning (18), wallpaper (28), the modal browser (31),
// audio (32), the modal calendar (34), calibration tip (35) and system information (36), TV (37),
// DVD (42), CD (43). Until a screen is built, its mode is entered and reported and shows nothing.
void CHomeDlg::ShowModeScreen(int mode) {
  switch (mode) {
    case MODE_RADIO: ShowRadioScreen(); break;
    case MODE_DVD: ShowMediaList(); break;
    case MODE_CD: ShowCdDlg(); break;
    case MODE_AVIN: ShowAvinDlg(); break;
    case MODE_IPOD_PLAY:
    case MODE_IPOD_LIST: ShowIpodScreen(mode); break;
    case MODE_SETTINGS: ShowModeless(m_pSettingsDlg, IDD_SETTINGS, *this); break;
    case MODE_WHEEL: ShowWheelScreen(); break;
    case MODE_WARNING: ShowWarningScreen(); break;
    case MODE_WALLPAPER: ShowModeless(m_pSkinDlg, IDD_SKIN, *this); break;
    case MODE_NAVI_BROWSER: RunModal<CCeBrowserDlg>(*this); break;
    case MODE_AUDIO: ShowAudioMode(); break;
    case MODE_CALENDAR: ScreenSteps::RunModalBackToHome<CDateTimeDlg>(*this, mode); break;
    case MODE_CALIBRATION_TIP: ScreenSteps::RunModalBackToHome<CTouchTipDlg>(*this, mode); break;
    case MODE_SYSTEM_INFO: RunModal<CSysInfoDlg>(*this); break;
    case MODE_TV: ShowAtvDlg(); break;
    default: break;
  }
}

// Made once, on the first entry; shown and brought to the front on every later one. The first
// paint after it shows slides it in.
void CHomeDlg::ShowRadioScreen() {
  if (g_pRadioDlg) {
    g_pRadioDlg->ShowWindow(SW_SHOW);
    g_pRadioDlg->SetForegroundWindow();
  } else {
    CreateScreen(g_pRadioDlg, IDD_RADIO, this);
  }
  g_pRadioDlg->UpdateWindow();
}

void CHomeDlg::ShowWheelScreen() { ShowModeless(m_pWheelDlg, IDD_WHEEL, *this); }

void CHomeDlg::ShowWarningScreen() { ShowModeless(m_pWarningDlg, IDD_WARNING, *this); }

void CHomeDlg::ShowAvinDlg() { ScreenSteps::ShowVideoScreen(m_pAvinDlg, IDD_AVIN, *this, MODE_AVIN); }

void CHomeDlg::ShowAtvDlg() { ScreenSteps::ShowVideoScreen(m_pAtvDlg, IDD_ATV, *this, MODE_TV); }

// Made once and kept: later entries switch its page; the list page's request shows it as well.
void CHomeDlg::ShowIpodScreen(int mode) {
  if (!m_pIpodDlg) {
    CreateScreen(m_pIpodDlg, IDD_IPOD, this);
  } else if (mode == MODE_IPOD_LIST) {
    m_pIpodDlg->SendMessage(WM_USER_IPODLIST);
    return;
  } else {
    m_pIpodDlg->SendMessage(WM_USER_IPODPLAY);
  }
  m_pIpodDlg->SendMessage(WM_SHOWWINDOW, SW_SHOW);
}

// The page is made once and kept; it hides itself when it closes.
void CHomeDlg::ShowEqDlg(BOOL bFromMode) {
  BuildSkinRecord(g_pFunctionSkin);
  if (m_pFunctionDlg) return;
  CreateScreen(m_pFunctionDlg, IDD_FUNCTION, this, !bFromMode, bFromMode ? 1 : 0);
  m_pFunctionDlg->ShowWindow(SW_SHOW);
  m_pFunctionDlg->SetForegroundWindow();
}

void CHomeDlg::ShowAudioMode() {
  if (!m_pFunctionDlg) return ShowEqDlg(TRUE);
  m_pFunctionDlg->SetCloseMode(1, FALSE);
  m_pFunctionDlg->ShowWindow(SW_SHOWNORMAL);
  m_pFunctionDlg->SetForegroundWindow();
}

void CHomeDlg::OpenAudioScreenFromEqKey() {
  if (!m_pFunctionDlg) return ShowEqDlg(FALSE);
  m_pFunctionDlg->SetCloseMode(0, TRUE);
  m_pFunctionDlg->ShowWindow(SW_SHOWNORMAL);
  m_pFunctionDlg->SetForegroundWindow();
}

HWND CHomeDlg::VisibleAudioScreen() const {
  return m_pFunctionDlg && m_pFunctionDlg->IsWindowVisible() ? m_pFunctionDlg->GetSafeHwnd() : nullptr;
}

void CHomeDlg::HideAudioScreenUnlessReturning() {
  if (m_pFunctionDlg) m_pFunctionDlg->HideIfNotReturn();
}

// The disc's video (its play states 1 and 19 in the disc mode): the navigation splash gives way.
void CHomeDlg::ShowDvdScreen() {
  ShowDvdScreenOverMedia();
  HideNaviPreload(FALSE);
}

// Made on the first video, shown again and brought to the front later; left alone while it shows.
void CHomeDlg::ShowDvdScreenOverMedia() {
  if (!m_pDvdDlg) {
    CreateScreen(m_pDvdDlg, IDD_DVD, this);
    m_pDvdDlg->SendMessage(WM_SHOWWINDOW, SW_SHOW);
    return;
  }
  if (m_pDvdDlg->IsWindowVisible()) return;
  m_pDvdDlg->SendMessage(WM_SHOWWINDOW, SW_SHOW);
  m_pDvdDlg->SetForegroundWindow();
  m_pDvdDlg->SetActiveWindow();
}

BOOL CHomeDlg::DvdScreenShown() const { return m_pDvdDlg && m_pDvdDlg->IsWindowVisible(); }

void CHomeDlg::HideDvdScreen() {
  if (m_pDvdDlg) m_pDvdDlg->SendMessage(WM_USER_HIDEWINDOW, 0);
}

// Made on the first backlight-off report, shown on every one; gone when the light comes back.
void CHomeDlg::ShowBacklightOffScreen(BOOL bShow) {
  if (!bShow) {
    if (m_pBacklightoffDlg && m_pBacklightoffDlg->GetSafeHwnd()) m_pBacklightoffDlg->ShowWindow(SW_HIDE);
    DestroyScreen(m_pBacklightoffDlg);
    return;
  }
  if (!m_pBacklightoffDlg) CreateScreen(m_pBacklightoffDlg, IDD_BACKLIGHTOFF, this);
  m_pBacklightoffDlg->ShowWindow(SW_SHOWNORMAL);
  m_pBacklightoffDlg->SetForegroundWindow();
}

void CHomeDlg::CloseSourceDialogs(int mode) {
  // The source screens are destroyed here as they are built, in this order: CD (unless the new
  // mode is the CD), settings, wallpaper, wheel keys, warning, DVD, AV input, TV; then, unless a
  // disc is loading (255), the disc loading window.
  if (mode != MODE_CD) DestroyScreen(m_pCdDlg);
  DestroyScreen(m_pSettingsDlg);
  DestroyScreen(m_pSkinDlg);
  DestroyScreen(m_pWheelDlg);
  DestroyScreen(m_pWarningDlg);
  DestroyScreen(m_pDvdDlg);
  DestroyScreen(m_pAvinDlg);
  DestroyScreen(m_pAtvDlg);
  if (mode != MODE_DISC_LOADING) RemoveLoadingWindow();
  HideNaviPreload(FALSE);
  CloseGames();
}

// The MCU's request (flag 0) and the calibration prompt's (flag 1): the calibration runs modally.
// Requests arrive while it runs (the MCU repeats its frame, any program may post the message);
// the one showing takes them, rather than a calibration opening inside the calibration for each.
void CHomeDlg::RunTouchCalibration(int nFlag) {
  if (m_bCalibrating) return;
  m_bCalibrating = TRUE;
  CTouchCaliDlg calibration(nFlag, this);
  calibration.DoModal();
  m_bCalibrating = FALSE;
}

void CHomeDlg::ShowLoadingWindow(BYTE bMode) {
  BuildSkinRecord(g_pLoadingSkin);
  if (m_pLoadingDlg) {
    m_pLoadingDlg->SetMode(bMode);
    return;
  }
  CreateScreen(m_pLoadingDlg, IDD_LOADING, this, static_cast<int>(bMode));
  m_pLoadingDlg->ShowWindow(SW_SHOWNORMAL);
}

void CHomeDlg::RemoveLoadingWindow() {
  if (m_pLoadingDlg && m_pLoadingDlg->GetSafeHwnd()) m_pLoadingDlg->ShowWindow(SW_HIDE);
  DestroyScreen(m_pLoadingDlg);
}

BOOL CHomeDlg::LoadingWindowShown() const { return m_pLoadingDlg && m_pLoadingDlg->IsWindowVisible(); }

void CHomeDlg::ShowNaviPreloadDlg(BOOL bFlag) {
  BuildSkinRecord(g_pNaviPreloadSkin);
  if (!m_pNaviPreLoadDlg) CreateScreen(m_pNaviPreLoadDlg, IDD_NAVIPRELOAD, this, bFlag);
  m_pNaviPreLoadDlg->UpdateWindow();
  m_pNaviPreLoadDlg->ShowWindow(SW_SHOW);
}

void CHomeDlg::DestroyNaviSplash(BOOL bOnlyIfStarting) {
  if (m_pNaviPreLoadDlg && (!bOnlyIfStarting || m_pNaviPreLoadDlg->GetFlag())) DestroyScreen(m_pNaviPreLoadDlg);
}

// The screens that outlive every mode change go with the main window.
void CHomeDlg::DestroyChildDialogs() {
  DestroyScreen(g_pRadioDlg);
  DestroyScreen(m_pCdDlg);
  DestroyScreen(m_pUsbDlg);
  DestroyScreen(m_pSettingsDlg);
  DestroyScreen(m_pSkinDlg);
  DestroyScreen(m_pWheelDlg);
  DestroyScreen(m_pWarningDlg);
  DestroyScreen(m_pLoadingDlg);
  DestroyScreen(m_pNaviPreLoadDlg);
  DestroyScreen(m_pAvinDlg);
  DestroyScreen(m_pAtvDlg);
  DestroyScreen(m_pIpodDlg);
  DestroyScreen(m_pDvdDlg);
  DestroyScreen(m_pFunctionDlg);
  DestroyScreen(m_pBacklightoffDlg);
}
