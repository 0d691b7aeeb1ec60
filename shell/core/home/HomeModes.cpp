// Mode switching: the MCU's mode command and the mode table's cases (the screens they show and
// their lifetime: HomeScreens.cpp).
#include "HomeDlg.h"
#include "HomeModeTable.h"
#include "HomeTimers.h"
#include "shell/core/base/ShellModes.h"
#include "shell/core/base/skin_records.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/media/UsbDlg.h"
#include "skin/skin_doc.h"

namespace {

void Broadcast(UINT message, WPARAM wParam) { ::SendMessageW(HWND_BROADCAST, message, wParam, 0); }

}  // namespace

// A mode's entry: what it takes of the main window's state and what it shows.
struct CHomeDlg::ModeSteps {
  static void ShowModeTarget(CHomeDlg& home, int mode, ModeTarget target) {
    switch (target) {
      case ModeTarget::Nothing: break;
      case ModeTarget::Home:
        home.m_drag.m_bDragStarted = FALSE;
        g_bHomeEntered = TRUE;
        home.Invalidate();
        home.SetTimer(TIMER_HOME, TIMER_HOME_MS);
        break;
      case ModeTarget::Navigation:
        g_bHomeEntered = TRUE;
        home.ShowNavigationProgram();
        break;
      case ModeTarget::Phone: home.StartBtApp(); break;
      case ModeTarget::BtMusic: home.ShowBtMusic(); break;
      case ModeTarget::TileGame: home.ShowGame(home.m_piTilo, u"\\ResidentFlash2\\app\\Lumora.exe"); break;
      case ModeTarget::Chess: home.ShowGame(home.m_piChess, u"\\ResidentFlash2\\app\\Pavlen.exe"); break;
      case ModeTarget::Cd:
        Broadcast(MSG_HOME_TO_BT_HIDE_MAIN, 0);
        home.ShowModeScreen(mode);
        break;
      case ModeTarget::MediaList: home.ShowModeScreen(mode); break;
      case ModeTarget::Screen: home.ShowModeScreen(mode); break;
    }
  }

  // FALSE when the switch ends here: the mode was current already and is entered only once, or it
  // is the media list, which ends the switch itself.
  static BOOL EnterMode(CHomeDlg& home, int mode, const ModeEntry& entry) {
    if (entry.report == ModeReport::Disc) SendToMcu(0, COM_CPU_TO_MCU_DISC, nullptr);
    const BOOL bAgain = home.m_nMode == mode;
    // The mode is taken, and reported when it reports first, before its screen runs: a modal
    // screen serves further mode commands from its own loop, and the mode they enter must still
    // stand when it closes and this switch goes on.
    if (entry.entersMode) home.m_nMode = mode;
    if (entry.highlight) home.m_nHighlightMode = mode;
    if (entry.report == ModeReport::First) home.ReportMode(mode);
    if (entry.buildSkin) entry.buildSkin();
    if (bAgain && entry.onlyOnce) return FALSE;
    ShowModeTarget(home, mode, entry.target);
    if (entry.target == ModeTarget::MediaList) return FALSE;
    if (entry.report == ModeReport::Last) home.ReportMode(mode);
    if (entry.target == ModeTarget::Home) {
      home.DrawVolumeBar(FALSE);
      home.HideNaviPreload(TRUE);
      home.CloseGames();
    }
    return TRUE;
  }
};

void CHomeDlg::OnMenuCommand(int mode) {
  if (mode == MODE_DVD || mode == MODE_CD) {
    // A disc takes over from whatever source played, without telling the screens to leave.
    CloseSourceDialogs(mode);
    SwitchMode(mode);
    return;
  }
  if (mode == MODE_HOME) {
    g_bHomeEntered = TRUE;
    // The other screens are only hidden, so the next entry of their mode finds them as they were;
    // the disc's loading window goes.
    Broadcast(WM_USER_HIDEWINDOW, 1);
    RemoveLoadingWindow();
    SwitchMode(MODE_HOME);
    return;
  }
  if (mode == MODE_NAVIGATION) {
    SwitchMode(MODE_NAVIGATION);
    Broadcast(WM_USER_HIDEWINDOW, 0);
    CloseGames();
    return;
  }
  if (mode == m_nMode) {
    ReportMode(mode);
    return;
  }
  m_bReleasing = TRUE;
  if (m_pUsbDlg) m_pUsbDlg->ClearPlayState();
  // The media modes keep their screens: the media browser prepares itself for the new source.
  if (IsMediaMode(mode)) {
    PrepareMediaBrowser(mode);
  } else {
    Broadcast(WM_USER_HIDEWINDOW, static_cast<WPARAM>(mode));
    CloseSourceDialogs(0);
  }
  SwitchMode(mode);
}

void CHomeDlg::SwitchMode(int mode) {
  HighlightModeButton(mode);
  const ModeEntry* entry = FindModeEntry(mode);
  if (entry && !ModeSteps::EnterMode(*this, mode, *entry)) return;
  BuildSkinRecord(g_pLoadingSkin);
}

void CHomeDlg::ReportMode(int mode) {
  const BYTE data = static_cast<BYTE>(mode);
  SendToMcu(1, COM_CPU_TO_MCU_MODE, &data);
}

// The navigation splash goes (with TRUE only the form shown while the program starts); the
// program keeps running, out of sight.
void CHomeDlg::HideNaviPreload(BOOL bOnlyIfFlagged) {
  DestroyNaviSplash(bOnlyIfFlagged);
  if (HWND navi = FindProgramWindow(m_piNavi)) {
    ::MoveWindow(navi, 0, 1, 0, 1, TRUE);
    ::ShowWindow(navi, SW_HIDE);
  }
}

void CHomeDlg::ShowNavigationWindow() {
  if (m_nMode == MODE_NAVIGATION) {
    if (HWND navi = FindProgramWindow(m_piNavi)) ShowProgramWindow(navi, TRUE);
  }
  SetTimer(TIMER_NAVI_SHOWN, TIMER_NAVI_SHOWN_MS);
}
