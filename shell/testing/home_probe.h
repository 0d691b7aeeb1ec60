// The tests' one view of the main window's state: what they observe in it. The window keeps its
// state and its steps to itself; a change to them meets the tests here rather than in every test
// that watches them. Tests reach a state through the window's messages (the MCU's records and
// mode commands, the programs' records, the timers, fingers, commands; a window opened anew).
// The one step it runs is the mode table's entry alone (SwitchMode), for the tests of the table
// and for a mode entered again while its screen or program is still there: the mode command
// lets the current mode through only for home, navigation and the discs, and any other mode
// destroys the source screens and closes the games first.
#pragma once

#include "shell/core/home/HomeDlg.h"
#include "skin/skin_button.h"

namespace home_test {

class HomeProbe {
public:
  explicit HomeProbe(CHomeDlg& home) : m_home(home) {}

  // Modes and the launcher's page.
  int Mode() const { return m_home.m_nMode; }
  int HighlightMode() const { return m_home.m_nHighlightMode; }
  int Page() const { return m_home.m_nPage; }
  int PrevPage() const { return m_home.m_nPrevPage; }
  BOOL Sliding() const { return m_home.m_bSliding; }

  // The launcher's entries, the window's images and the strips.
  // Freed by the tests once the window is gone: the shell keeps them for its life.
  CPtrArray& Entries() { return m_home.m_arrButtons; }
  const SkinButton* Entry(int i) const { return SkinButtonAt(m_home.m_arrButtons, i); }
  int EntryIcon(int i) const { return m_home.m_anEntryIcon[i]; }
  HBITMAP EntryImage(int i, bool down) const { return m_home.m_ahBtnBmp[i][down ? 1 : 0]; }
  HBITMAP Caption(int slot) const { return m_home.m_ahTextBmp[slot]; }
  HBITMAP BarImage() const { return m_home.m_hBarBmp; }
  HBITMAP ClockImage(int digit) const { return m_home.m_ahNumBmp[digit]; }  // 10: the colon
  const CDC& PageStrip() const { return m_home.m_dcPageStrip; }
  const CDC& IconStrip() const { return m_home.m_dcIconStrip; }
  HBITMAP IconStripBitmap() const { return static_cast<HBITMAP>(m_home.m_bmpIconStrip.GetSafeHandle()); }

  // The launcher's touch state.
  int Pressed() const { return m_home.m_press.m_nPressed; }
  BOOL DragArmed() const { return m_home.m_drag.m_bDragArmed; }
  BOOL DragStarted() const { return m_home.m_drag.m_bDragStarted; }
  BOOL DragDrawn() const { return m_home.m_drag.m_bDragDrawn; }
  POINT DragImageAt() const { return POINT{m_home.m_drag.m_lMovPicLeft, m_home.m_drag.m_lMovPicTop}; }
  POINT Finger() const { return m_home.m_drag.m_ptFinger; }
  int DropTarget() const { return m_home.m_drag.m_nDropTarget; }

  // The programs the window runs.
  const PROCESS_INFORMATION& NaviProgram() const { return m_home.m_piNavi; }
  const PROCESS_INFORMATION& PhoneProgram() const { return m_home.m_piKestrom; }
  const PROCESS_INFORMATION& ChessProgram() const { return m_home.m_piChess; }
  const PROCESS_INFORMATION& TileGame() const { return m_home.m_piTilo; }

  // The call state told to the MCU.
  BYTE BtState() const { return m_home.m_byBtState; }

  // The modeless screens the window owns.
  CGeneralSettings* SettingsScreen() const { return m_home.m_pSettingsDlg; }
  CSkinDlg* SkinScreen() const { return m_home.m_pSkinDlg; }
  CWheelDlg* WheelScreen() const { return m_home.m_pWheelDlg; }
  CWarning* WarningScreen() const { return m_home.m_pWarningDlg; }
  CLoadingDlg* LoadingScreen() const { return m_home.m_pLoadingDlg; }
  CNaviPreLoadDlg* NaviSplash() const { return m_home.m_pNaviPreLoadDlg; }
  CAVInDlg* AvinScreen() const { return m_home.m_pAvinDlg; }
  CDlgIpod* IpodScreen() const { return m_home.m_pIpodDlg; }
  CDvdDlg* DvdScreen() const { return m_home.m_pDvdDlg; }
  CATVDlg* TvScreen() const { return m_home.m_pAtvDlg; }
  CUSBDlg* MediaBrowser() const { return m_home.m_pUsbDlg; }
  CFunctionDlg* FunctionScreen() const { return m_home.m_pFunctionDlg; }
  CBacklightoffDlg* BacklightOffScreen() const { return m_home.m_pBacklightoffDlg; }

  // What the window finds for its steps: the screens shown, the launcher's entry of a mode.
  BOOL DvdScreenShown() const { return m_home.DvdScreenShown(); }
  HWND VisibleAudioScreen() const { return m_home.VisibleAudioScreen(); }
  int FindButtonForMode(int mode) const { return m_home.FindButtonForMode(mode); }

  // The mode table's entry, run alone on the UI thread: without the mode command's leave
  // message, closing of the source screens and games, or repeat of the current mode's report.
  void SwitchMode(int mode) { m_home.SwitchMode(mode); }

private:
  CHomeDlg& m_home;
};

}  // namespace home_test
