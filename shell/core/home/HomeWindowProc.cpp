// The main window's notifications: the MCU's, the shell's own, the navigation program's and the
// game's registered messages, the phone program's plain messages; and its timers.
#include <mmsystem.h>
#include "HomeDlg.h"
#include "HomeTimers.h"
#include "RegisteredMessages.h"
#include "libs/plavex/Plavex.h"
#include "shell/core/base/McuAudio.h"
#include "shell/core/base/ShellModes.h"
#include "shell/core/base/ShellState.h"
#include "shell/core/base/shell_config.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/messages/BtToHome.h"
#include "shell/messages/ShellMessages.h"
#include "skin/screen_state.h"

#include <algorithm>

namespace {

constexpr DWORD kPowerOffWaitMs = 2000;

// Offsets into g_McuInfo: the MCU and DVD versions take four bytes each (1 to 4, 5 to 8), the TFT
// version two (9 and 10), the display pair 12 and 13. A changed offset must keep these ranges
// apart.
constexpr int kMcuInfoOption = 0;
constexpr int kMcuInfoMcuVersion = 1;
constexpr int kMcuInfoDvdVersion = 5;
constexpr int kMcuInfoTftVersion = 9;
constexpr int kMcuInfoIapVersion = 11;
constexpr int kMcuInfoDisplay = 12;

// SendAll returns only once the top-level windows have handled the message, so a slow one holds up
// the caller; PostAll queues it and returns at once.
LRESULT SendAll(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendMessageW(HWND_BROADCAST, message, wParam, lParam);
}
void PostAll(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  PostMessageW(HWND_BROADCAST, message, wParam, lParam);
}

const BYTE* DataOf(WPARAM wParam) { return reinterpret_cast<const BYTE*>(wParam); }

// Frame commands 0x04 and 0x07 with the local time.
void SendLocalTimeToMcu(BYTE cmd) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  SendTimeToMcu(cmd, now);
}

void SendGpsVoice(BYTE on) { SendToMcu(1, COM_CPU_TO_MCU_GPSVOICE, &on); }

void TracePowerOff(const char16_t* step) {
  // wsprintfW is not told the buffer's size. The fixed text, a ten-digit tick count and the
  // terminator take 37 characters, which leaves 59 for step.
  WCHAR trace[96];
  wsprintfW(trace, u"[ORVANE] power off: %s at %u\r\n", step, GetTickCount());
  OutputDebugStringW(trace);
}

}  // namespace

LRESULT CHomeDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Registered numbers are variables and cannot be case labels, so they are compared before the
  // switch. A match skips the switch but still reaches the base class.
  if (OnRegisteredMessage(message)) return CCeBasicDlg::WindowProc(message, wParam, lParam);
  switch (message) {
    case WM_USER_SDCARD_OUT: OnSdCardOut(); break;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_ACTIVE) {
        // The page slide leaves its last frame in the overlay: clear it before this window shows.
        HDC overlay = nullptr;
        if (GetOverlayDC(overlay) == 0) {
          const RECT all{0, 0, 800, 480};
          FillRect(overlay, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
          ReleaseOverlayDC(overlay);
        }
      } else if (LOWORD(wParam) == WA_INACTIVE && m_bLButtonDown) {
        // A press would otherwise stay down for good: the release goes to another window.
        SendMessage(WM_LBUTTONUP, 0, 0);
      }
      break;
    case WM_MCU_TIME_QUERY: SendLocalTimeToMcu(COM_CPU_TO_MCU_TIME); break;
    case WM_MCU_GPSCARD_QUERY: OnGpsCardQuery(); break;
    case WM_USER_TOUCHCALI: RunTouchCalibration(1); break;
    case WM_MCU_TOUCHCALI: RunTouchCalibration(0); break;
    case WM_MCU_BACKLIGHT: OnMcuBacklight(LOBYTE(wParam)); break;
    case WM_USER_SKINCHANGE: OnSkinChange(); break;
    case WM_MCU_OPTION:
      if (DataOf(wParam)[0] == 1) g_McuInfo[kMcuInfoOption] = DataOf(wParam)[1];
      break;
    case WM_MCU_STATUS: OnMcuStatus(reinterpret_cast<const McuStatusRecord*>(wParam)); break;
    case WM_MCU_AUDIO: StoreMcuAudio(DataOf(wParam), lParam); break;
    case WM_USER_BEEP: Beep(); break;
    case WM_MCU_VOLUME: OnMcuVolume(DataOf(wParam)); break;
    case WM_MCU_MEDIASTATE: {
      const BYTE* data = DataOf(wParam);
      // Once a dragged image has been drawn, a request to hide the badge is dropped, not put off;
      // a request to show it is still obeyed.
      if (data[0] == 1) {
        ShowMediaBadge(data[1]);
      } else if (data[0] == 0 && !m_drag.m_bDragDrawn) {
        HideMediaBadge(data[1]);
      }
      break;
    }
    case WM_MCU_MENU: OnMenuCommand(static_cast<int>(wParam)); break;
    case WM_MCU_POWEROFF:
    case WM_MCU_POWEROFF2: PowerOff(); break;
    case WM_USER_GPSSOUND:
      // While g_bNaviVoice is set this request is ignored, so it cannot switch off the voice the
      // navigation program asked for.
      if (!g_bNaviVoice) {
        if (LOBYTE(wParam)) {
          SendGpsVoice(1);
        } else {
          SendGpsVoice(0);
          PostAll(WM_USER_A2DPOPEN);
        }
      }
      break;
    case WM_MCU_MEDIA: OnMcuMedia(LOBYTE(wParam), lParam); break;
    case WM_MCU_BTSTATUS:
      // Another program's copy arrives without its pointer.
      if (wParam) m_byBtEcho = DataOf(wParam)[0];
      break;
    case WM_MCU_BACKSIGHT: OnMcuBacksight(LOBYTE(wParam)); break;
    case WM_USER_EQCLOSED:
      if (IsPhoneMode(m_nMode)) SendAll(MSG_HOME_TO_BT_SHOW_MAIN, 0);
      break;
    case WM_MCU_EQKEY:
      if (!OnMcuEqKey(DataOf(wParam))) return 0;
      break;
    case MSG_BT_RING: OnBtRing(); break;
    default: break;  // WM_USER_CLOCKTICK, WM_USER_TOUCH, WM_MCU_INFO1, WM_MCU_CMD12, MSG_BT_A2DP_STREAMING
  }
  return CCeBasicDlg::WindowProc(message, wParam, lParam);
}

// The navigation program's and the game's messages; their numbers are known only at run time.
BOOL CHomeDlg::OnRegisteredMessage(UINT message) {
  // RegisterWindowMessageW gives numbers from 0xC000 up, and 0 on failure. Turning lower numbers
  // away keeps a failed registration's 0 from matching WM_NULL.
  if (message < 0xC000) return FALSE;
  if (message == g_uMsgDuvNaviStart || message == g_uMsgNaviStartDone) {
    DestroyNaviSplash();
  } else if (message == g_uMsgDuvNaviEnd || message == g_uMsgNaviEndDone) {
    g_bNaviVoice = FALSE;
    OnBtnHome();
  } else if (message == g_uMsgTiloEnd || message == g_uMsgDuvNaviMin || message == g_uMsgNaviMinWnd) {
    OnBtnHome();
  } else if (message == g_uMsgNaviVoiceStart) {
    g_bNaviVoice = TRUE;
    SendGpsVoice(1);
  } else if (message == g_uMsgNaviVoiceEnd) {
    // The flag stays set: the navigation program's end clears it.
    SendGpsVoice(0);
    PostAll(WM_USER_A2DPOPEN);
  } else if (message == g_uMsgBeep) {
    Beep();
  } else {
    return FALSE;
  }
  return TRUE;
}

void CHomeDlg::OnTimer(UINT_PTR nIDEvent) {
  switch (nIDEvent) {
    // Asks again at each tick until a status frame arrives: OnMcuStatus kills this timer.
    case TIMER_STATUS_POLL: SendToMcu(0, COM_CPU_TO_MCU_START, nullptr); break;
    case TIMER_CLOCK: {
      CClientDC dc(this);
      DrawClock(&dc);
      PostAll(WM_USER_CLOCKTICK);
      ReleaseEndedPrograms();
      RepeatBtStateToNewMcu();
      break;
    }
    case TIMER_HOME:
    case TIMER_NAVI_SHOWN: KillTimer(nIDEvent); break;
    case TIMER_NAVI_START:
      // A window timer repeats until it is killed, so it is stopped before the start, not after
      // it.
      KillTimer(nIDEvent);
      StartNavigation();
      break;
    case TIMER_PHONE_RESTART: OnPhoneRestartTimer(); break;
    case TIMER_MCU_PORT: TryMcuPort(); break;
    case TIMER_BT_STATE: OnBtStateTimer(); break;
    case TIMER_LONG_PRESS: OnLongPressTimer(); break;
    case TIMER_EDGE_NEXT:
    case TIMER_EDGE_PREV: OnEdgeTimer(static_cast<UINT>(nIDEvent)); break;
    default: break;
  }
  CCeBasicDlg::OnTimer(nIDEvent);
}

// Every notification repeats the whole sequence: the unit keeps running until the power goes.
void CHomeDlg::PowerOff() {
  TracePowerOff(u"accessory off");
  SendAll(ON_COM_ACC_ONOFF);
  TracePowerOff(u"phone disconnect");
  SendAll(MSG_HOME_TO_BT_DISCONNECT, 0);
  TracePowerOff(u"wait");
  // The wait runs on the window's own thread: for these 2000 ms the main window handles no input,
  // timer or message. The local time in the OFF frame is read after it.
  Sleep(kPowerOffWaitMs);
  SendLocalTimeToMcu(COM_CPU_TO_MCU_OFF);
  TracePowerOff(u"sent");
}

void CHomeDlg::OnMcuStatus(const McuStatusRecord* status) {
  // Any status stops the poll, but only the first is stored; a later one leaves the volume, clock
  // and settings as they have become since.
  KillTimer(TIMER_STATUS_POLL);
  if (g_bStatusReceived) return;
  g_bStatusReceived = TRUE;
  StoreVolume(status->bVolume);
  g_McuSettings[MCU_SETTING_KEYBEEP] = status->bKeyBeep;
  SetTimeFromMcu(reinterpret_cast<const BYTE*>(status));
  std::copy_n(status->abMcuVersion, 4, g_McuInfo + kMcuInfoMcuVersion);
  std::copy_n(status->abDvdVersion, 4, g_McuInfo + kMcuInfoDvdVersion);
  // Low byte first: a wTftVersion of 0x0102 puts 0x02 at index 9 and 0x01 at index 10.
  g_McuInfo[kMcuInfoTftVersion] = static_cast<BYTE>(status->wTftVersion & 0xFF);
  g_McuInfo[kMcuInfoTftVersion + 1] = static_cast<BYTE>(status->wTftVersion >> 8);
  g_McuInfo[kMcuInfoIapVersion] = status->bIapVersion;
  g_McuSettings[MCU_SETTING_LOUDNESS] = status->bLoudness;
}

void CHomeDlg::OnMcuVolume(const BYTE* data) {
  switch (data[0]) {
    case 0x80:
    case 0x81: {
      // Both frames carry their value in data[2]: 0x80 the mute flag, 0x81 the volume, which also
      // ends the mute. For 0x81 with 12, StoreVolume gets 12 and the notice below goes out with
      // wParam 0.
      if (data[0] == 0x80) {
        g_bMute = data[2];
      } else {
        StoreVolume(data[2]);
        g_bMute = FALSE;
      }
      DrawVolumeBar(TRUE);
      // A visible audio screen is told alone, by a posted message; without one the notice is
      // broadcast and waited for.
      if (HWND audio = VisibleAudioScreen())
        ::PostMessageW(audio, WM_USER_VOLUME, static_cast<WPARAM>(g_bMute), g_nVolume);
      else
        SendAll(WM_USER_VOLUME, static_cast<WPARAM>(g_bMute), g_nVolume);
      break;
    }
    case 0x83: PostAll(WM_USER_TRACKTIP, data[1]); break;
    case 0x84:
      if (HWND browser = MediaBrowserWindow()) ::PostMessageW(browser, WM_USER_TELECONTROLKEY, data[1], 0);
      break;
    case 0x85:
      g_McuSettings[MCU_SETTING_LOUDNESS] = data[1];
      PostAll(WM_USER_LOUDNESS, data[1]);
      break;
    case 0x86:
      g_McuInfo[kMcuInfoDisplay] = data[1];
      g_McuInfo[kMcuInfoDisplay + 1] = data[2];
      break;
    default: break;
  }
}

void CHomeDlg::OnMcuBacklight(BYTE value) {
  g_BacklightStatus = value;
  if (value == 0) {
    ShowBacklightOffScreen(TRUE);
    return;
  }
  // Any value but 0 gets here. The navigation window or the phone program is brought forward
  // first; ShowBacklightOffScreen(FALSE) runs last, even when no navigation window is found.
  if (m_nMode == MODE_NAVIGATION) {
    if (HWND navi = m_piNavi.dwProcessId ? FindProcessWindow(m_piNavi.dwProcessId) : nullptr)
      ShowNaviWindowFullScreen(navi);
  } else if (IsPhoneMode(m_nMode)) {
    SendAll(MSG_HOME_TO_BT_FOREGROUND, 0);
  }
  ShowBacklightOffScreen(FALSE);
}

void CHomeDlg::OnMcuBacksight(BYTE value) {
  // A repeated value is ignored, so the steps below run once per change; values other than 0 and 1
  // change nothing.
  if (value == g_bBacksight) return;
  if (value == 1) {
    SendAll(WM_USER_BACKSIGHT);
    g_bBacksight = TRUE;
  } else if (value == 0) {
    // Cleared before the screens are put back, so that code reached from the calls below already
    // finds the camera gone.
    g_bBacksight = FALSE;
    if (VisibleAudioScreen()) HideAudioScreenUnlessReturning();
    if (m_nMode == MODE_CALIBRATION_TIP) OnBtnHome();
    // A call that came while the camera showed was kept off the screen: it shows now.
    if (InCall()) SendAll(MSG_HOME_TO_BT_SHOW_MAIN, 0);
  }
}

BOOL CHomeDlg::OnMcuEqKey(const BYTE* data) {
  // FALSE makes WindowProc return 0 without calling the base class. A data[0] other than 1 opens
  // nothing but returns TRUE, so the message goes on.
  if (m_nMode == MODE_NAVIGATION || InCall()) return FALSE;
  if (data[0] == 1) {
    if (m_nMode == MODE_AUDIO) return FALSE;
    OpenAudioScreenFromEqKey();
  }
  return TRUE;
}

void CHomeDlg::OnMcuMedia(BYTE code, LPARAM lParam) {
  // The code decides what lParam is: a number for 6, a pointer for 9. It must not be read before
  // the code is known.
  if (code == 6) {
    if (g_bBacksight) return;
    const int value = static_cast<int>(lParam);
    // In disc mode only 1, 19 and 17 count. A value of 5 is dropped there, while USB, SD or DVD
    // mode passes it to OnMediaPlayState.
    if (m_nMode == MODE_DISC) {
      if (value == 1 || value == 19) {
        ShowDvdScreen();
      } else if (value == 17) {
        OnMediaPlayState(value);
      }
    } else if (m_nMode == MODE_USB || m_nMode == MODE_SD || m_nMode == MODE_DVD) {
      OnMediaPlayState(value);
    }
  } else if (code == 9) {
    OnDiscLoading(reinterpret_cast<const BYTE*>(lParam));
  }
}

void CHomeDlg::OnDiscLoading(const BYTE* data) {
  SendAll(WM_USER_CLOSEPOPUP);
  SendToMcu(0, COM_CPU_TO_MCU_DISCLOADING, nullptr);
  if (data[0] == 1) {
    CloseSourceDialogs(MODE_DISC_LOADING);
    SendAll(MSG_HOME_TO_BT_HIDE_MAIN, 0);
    PrepareMediaBrowserForDisc();
    // Leaves navigation mode, in which OnMcuBacklight would raise the navigation window again.
    if (m_nMode == MODE_NAVIGATION) m_nMode = MODE_NONE;
    ShowLoadingWindow(data[1]);
  } else if (data[0] == 0) {
    EnterCriticalSection(&m_csLoading);
    // The mode is tested inside the lock, so that test and removal are one step to any thread that
    // takes m_csLoading.
    if (m_nMode == MODE_DVD) RemoveLoadingWindow();
    LeaveCriticalSection(&m_csLoading);
  }
}

void CHomeDlg::OnGpsCardQuery() {
  WCHAR path[MAX_PATH] = {};
  // The conversion is offered one element fewer than the zeroed path holds, so the last one stays
  // a terminator.
  MultiByteToWideChar(CP_ACP, 0, g_szNaviPath, -1, path, MAX_PATH - 1);
  BYTE found = 0;
  // Opening the file is the test for its presence. The MCU gets an answer either way, 1 or 0.
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    found = 1;
  } else {
    OnBtnHome();
    ShowNaviPreloadDlg(FALSE);
  }
  SendToMcu(1, COM_CPU_TO_MCU_GPSCARD, &found);
}

void CHomeDlg::OnSkinChange() {
  // The icon rectangles are kept relative to the page on show, so they go back to page 0 before
  // m_nPage is cleared. On page 1, an icon with left -700 returns to 100.
  if (m_nPage != 0) {
    for (int i = 0; i < HOME_ICON_COUNT && i < m_arrButtons.GetSize(); ++i)
      OffsetRect(&SkinButtonAt(m_arrButtons, i)->rc, 800 * m_nPage, 0);
  }
  m_nPage = 0;
  m_nPrevPage = 0;
  ReloadWallpaper();
  RECT client;
  GetClientRect(&client);
  RestoreBgRect(&client);
  InitBackBuffers();
  // The bottom bar was drawn anew over the volume indicator: it is drawn again at once rather
  // than at the MCU's next volume frame.
  DrawVolumeBar(FALSE);
  Invalidate(FALSE);
  HighlightModeButton(m_nHighlightMode);
}

void CHomeDlg::OnSdCardOut() {
  // The MCU is told only when CloseNavigation returns TRUE.
  if (CloseNavigation()) SendToMcu(0, COM_CPU_TO_MCU_NAVICLOSED, nullptr);
}

void CHomeDlg::ShowNaviWindowFullScreen(HWND hNavi) {
  ::MoveWindow(hNavi, 0, 0, 800, 480, TRUE);
  ::ShowWindow(hNavi, SW_SHOW);
  ::SetForegroundWindow(hNavi);
  ::SetActiveWindow(hNavi);
}
