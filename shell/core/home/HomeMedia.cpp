// The media screens as the main window runs them: the media browser, made hidden for the first
// media mode or disc and kept for the life of the shell; the disc's media list (mode 42), which
// the browser shows for the source that was entered; the CD screen (mode 43), made on its first
// entry and destroyed when another source takes over; and the screens the media module's play
// state brings up.
#include "HomeDlg.h"
#include "shell/core/base/ShellModes.h"
#include "shell/core/base/skin_records.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/common/ModelessScreen.h"
#include "shell/screens/media/CdDlg.h"
#include "shell/screens/media/UsbDlg.h"
#include "skin/skin_doc.h"

namespace {

void Broadcast(UINT message, WPARAM wParam) { ::SendMessageW(HWND_BROADCAST, message, wParam, 0); }

}  // namespace

void CHomeDlg::CreateMediaBrowser() {
  BuildSkinRecord(g_pUsbSkin);
  if (m_pUsbDlg) return;
  CreateScreen(m_pUsbDlg, IDD_USB, this);
  // Hidden until the media module asks for its list.
  m_pUsbDlg->SendMessage(WM_SHOWWINDOW, 0);
}

// Entering a media mode (6, 26, 27) prepares the browser for its source; the media module then
// asks for the list or the CD screen.
void CHomeDlg::PrepareMediaBrowser(int mode) {
  CreateMediaBrowser();
  // The other screens leave; the loading window stays up for the media browser.
  if (LoadingWindowShown()) Broadcast(WM_USER_HIDEWINDOW, MODE_DISC_LOADING);
  m_pUsbDlg->SetSourceMode(mode);
}

void CHomeDlg::PrepareMediaBrowserForDisc() {
  if (m_pUsbDlg) {
    m_pUsbDlg->ClearList();
    m_pUsbDlg->ClearListArea();
    m_pUsbDlg->DestroyPlayDlg();
  }
  CreateMediaBrowser();
}

HWND CHomeDlg::MediaBrowserWindow() { return m_pUsbDlg ? m_pUsbDlg->GetSafeHwnd() : nullptr; }

void CHomeDlg::OnMediaPlayState(int value) {
  if (!m_pUsbDlg) return;
  m_pUsbDlg->SetPlayState(value);
  ShowDvdOrMediaDlg();
}

// File video and pictures show on the video screen, over the browser of their source.
void CHomeDlg::ShowDvdOrMediaDlg() {
  if (!m_pUsbDlg || !(m_pUsbDlg->IsPlayState1() || m_pUsbDlg->IsPlayState18())) return;
  if (!DvdScreenShown()) {
    m_pUsbDlg->ShowWindow(SW_SHOWNORMAL);
    m_pUsbDlg->DestroyPlayDlg();
    ShowDvdScreenOverMedia();
  }
  HideNaviPreload(FALSE);
}

// Mode 42: the media module asks for the list of the medium whose mode was entered.
void CHomeDlg::ShowMediaList() {
  if (m_nMode != MODE_DVD) {
    if (!m_pUsbDlg || !IsMediaMode(m_nMode)) return;
    if (DvdScreenShown()) HideDvdScreen();
    SendToMcu(0, COM_CPU_TO_MCU_DISC, nullptr);
    Broadcast(MSG_HOME_TO_BT_HIDE_MAIN, 0);
    m_pUsbDlg->ResetTimer();
    m_pUsbDlg->SendMessage(WM_SHOWWINDOW, SW_SHOW);
    m_pUsbDlg->SetSourceMode(m_nMode);
    m_nMode = MODE_DVD;
    return;
  }
  // Already in the list: the video screen gives way to it once nothing plays.
  if (DvdScreenShown() && m_pUsbDlg && m_pUsbDlg->GetPlayStatus() == 0) {
    Broadcast(MSG_HOME_TO_BT_HIDE_MAIN, 0);
    HideDvdScreen();
    SendToMcu(0, COM_CPU_TO_MCU_DISC, nullptr);
    m_pUsbDlg->SendMessage(WM_SHOWWINDOW, SW_SHOW);
  }
}

// Mode 43: made on the first entry (it shows itself); later entries show it and bring back a
// playing disc's page.
void CHomeDlg::ShowCdDlg() {
  BuildSkinRecord(g_pCdSkin);
  if (!m_pCdDlg) {
    CreateScreen(m_pCdDlg, IDD_CD, this);
    return;
  }
  OutputDebugStringW(u"---------------------------SHOW CD PLAY\r\n");
  m_pCdDlg->ShowWindow(SW_SHOWNORMAL);
  m_pCdDlg->ShowPlayInfoIfPlaying();
}
