// The shell's main window: the home screen with its launcher, the owner of the shell's
// modeless screens, the receiver of the MCU notifications and the supervisor of the other
// programs. One class, implemented across one file per concern:
//   HomeDlg.cpp         construction, initialisation, teardown, painting, bottom bar
//   HomeLauncher.cpp    launcher pages, strips, highlight, badges, page slide, icon commands
//   HomeTouch.cpp       presses, long press, drag and drop, swipes (their state: HomeTouchState.h)
//   HomeModes.cpp       mode switching (the table: HomeModeTable.cpp)
//   HomeScreens.cpp     the screens each mode shows, and their lifetime
//   HomeMedia.cpp       the media browser and the CD screen
//   HomePrograms.cpp    starting, finding and closing the other programs
//   HomeWindowProc.cpp  the notifications and the timers
//   HomePhoneLink.cpp   the phone program's records and ring
//   HomeMessageMap.cpp  the message table
#pragma once

#include "HomeLayout.h"
#include "HomeTouchState.h"
#include "ProgramProcesses.h"
#include "SdCardWatcher.h"
#include "shell/core/base/ShellState.h"
#include "shell/core/mcu/McuRecords.h"
#include "shell/messages/BtToHome.h"
#include "skin/CeBasicDlg.h"

// Shell state the main window writes and every screen reads.
extern BOOL g_bHomeEntered;     // home or navigation has been entered once; never cleared
extern BOOL g_bStatusReceived;  // the first MCU status has been applied
extern BOOL g_bNaviVoice;       // the navigation program's voice prompt is playing
extern BOOL g_bSwipeEnabled;    // a release may still be taken as a swipe
extern CDC g_dcScratch;         // scratch image of the client size for the bottom bar
extern CBitmap g_bmpScratch;

// FindProcessWindow: the first top-level window of the process, in EnumWindows order.
HWND FindProcessWindow(DWORD pid);
// The programs the shell runs, each held in one PROCESS_INFORMATION (HomePrograms.cpp).
// StartProgram releases what pi holds, then starts the device program file with the command
// line (NULL: none) into pi; pi stays cleared when the start fails.
BOOL StartProgram(LPCWSTR pszFile, LPCWSTR pszCommandLine, PROCESS_INFORMATION& pi);
// Closes the handles that pi holds and clears it.
void ReleaseProgram(PROCESS_INFORMATION& pi);
// The window of the program in pi while that program has not ended; NULL otherwise.
HWND FindProgramWindow(const PROCESS_INFORMATION& pi);
// Shows a program's window, brings it to the foreground and activates it; moved to the whole
// screen first when bFullScreen.
void ShowProgramWindow(HWND hwnd, BOOL bFullScreen);
// TRUE unless one rectangle lies wholly beside, above or below the other; touching edges overlap.
BOOL RectsOverlap(int l1, int t1, int r1, int b1, int l2, int t2, int r2, int b2);

class CCdDlg;
class CATVDlg;
class CAVInDlg;
class CBacklightoffDlg;
class CDlgIpod;
class CDvdDlg;
class CFunctionDlg;
class CGeneralSettings;
class CLoadingDlg;
class CNaviPreLoadDlg;
class CSkinDlg;
class CUSBDlg;
class CWarning;
class CWheelDlg;

namespace home_test {
class HomeProbe;
}

class CHomeDlg : public CCeBasicDlg {
public:
  explicit CHomeDlg(CWnd* pParent = nullptr) noexcept;
  ~CHomeDlg() override;

  BOOL OnInitDialog() override;
  // The MCU's mode command (WM_MCU_MENU): the screens of the mode left hide or go, and the mode
  // is entered (HomeModes.cpp).
  void OnMenuCommand(int mode);

protected:
  // The notifications and the timers (HomeWindowProc.cpp).
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The shell's own screen of a mode (the rows "Screen" of HomeModeTable.cpp); each screen adds
  // its mode's case. Modal screens run inside it (HomeScreens.cpp).
  virtual void ShowModeScreen(int mode);
  DECLARE_MESSAGE_MAP()

private:
  // The tests see and set up the state below, and run a few of the steps alone, through this one
  // view of the window.
  friend class home_test::HomeProbe;
  // The steps that the files take on the state below, beside their member functions; each is
  // defined in its file.
  struct Drawing;        // HomeDrawing.h: shared by the files that draw (HomeDlg.cpp)
  struct LauncherSteps;  // HomeLauncher.cpp
  struct TouchSteps;     // HomeTouch.cpp
  struct ModeSteps;      // HomeModes.cpp
  struct ScreenSteps;    // HomeScreens.cpp

  // --- window, initialisation, teardown, painting (HomeDlg.cpp)
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  void DrawClock(CDC* pDC);
  void DrawVolumeBar(BOOL bNow);
  void DrawBottomBar(CDC* pDC);
  void RestoreWallpaperArea();
  void InitBackBuffers();
  void LoadVolumeSkin();
  void InitAudioVolume();
  void SetTimeFromMcu(const BYTE* status);
  void OpenMcuPort();
  BOOL TryMcuPort();  // TRUE once the port is open; the wait for the MCU's line ends then
  void DeleteMcuPort();
  void DestroyChildDialogs();

  // --- launcher pages (HomeLauncher.cpp)
  void BuildMenuButtons();
  void LoadMenuImages();
  void DrawHomePage(CDC* pDC);
  void BuildPageStrip();
  void BuildIconStrip();
  void RebuildStrips();
  void DrawIcon(int i);
  void DrawPageButtons();
  void HighlightModeButton(int mode);
  int FindButtonForMode(int mode) const;
  void ShowMediaBadge(int dev);
  void HideMediaBadge(int dev);
  void AnimatePageSlide();
  void CommitPage();
  afx_msg void OnPage1();
  afx_msg void OnPage2();
  afx_msg void OnPage3();
  afx_msg void OnBtnMenu(UINT nID);  // ID_MENU_FIRST..ID_MENU_LAST_KEYED, ID_MENU_SYSTEM_INFO: the icon's key
  afx_msg void OnBtnLogo();
  afx_msg void OnBtnTilo();

  // --- launcher touch (HomeTouch.cpp)
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  void PrepareDragImage();
  void OnSwipe();
  void FireReleasedIcon();
  void ReleasePressedIcon();
  void OnLongPressTimer();    // timer 40
  void OnEdgeTimer(UINT id);  // timers 50 and 60

  // --- modes (HomeModes.cpp)
  void SwitchMode(int mode);
  void HideNaviPreload(BOOL bOnlyIfFlagged);
  void ShowNavigationWindow();
  void ReportMode(int mode);

  // --- screens (HomeScreens.cpp)
  void ShowRadioScreen();         // mode 2
  void ShowWheelScreen();         // mode 16
  void ShowWarningScreen();       // mode 18
  void ShowAvinDlg();             // mode 5: a new AV-input screen
  void ShowIpodScreen(int mode);  // modes 7 and 8: the iPod screen on its play or list page
  void ShowAtvDlg();              // mode 37: a new TV screen
  void ShowAudioMode();           // mode 32
  // The audio page made when it does not exist: from the audio mode (bFromMode: no auto-close,
  // closing sends home) or from the EQ key (closing after 5 s, back to the source).
  void ShowEqDlg(BOOL bFromMode);
  void OpenAudioScreenFromEqKey();          // audio page: made, or shown again for the EQ key
  HWND VisibleAudioScreen() const;          // audio page: its window while shown
  void HideAudioScreenUnlessReturning();    // audio page: reverse gear off
  void ShowBacklightOffScreen(BOOL bShow);  // backlight-off screen: shown, or removed
  void ShowDvdScreen();                     // DVD screen: the disc's video; the splash goes
  void ShowDvdScreenOverMedia();            // DVD screen: file video or a picture over the browser
  BOOL DvdScreenShown() const;              // DVD screen: made and visible
  void HideDvdScreen();                     // DVD screen: the leave message with 0
  void CloseSourceDialogs(int mode);
  void RunTouchCalibration(int nFlag);  // touch calibration, modal: flag 1 checks the stored one
  void ShowLoadingWindow(BYTE bMode);   // disc loading window: created or its mode set
  void RemoveLoadingWindow();           // disc loading window: hidden and deleted
  BOOL LoadingWindowShown() const;
  void ShowNaviPreloadDlg(BOOL bFlag);  // navigation splash: TRUE while the program starts
  // The navigation splash goes; with bOnlyIfStarting only the form shown while the program starts.
  void DestroyNaviSplash(BOOL bOnlyIfStarting = FALSE);

  // --- programs (HomePrograms.cpp)
  void StartBtApp();
  void StartNavigation();
  void CloseGames();
  // Ends a running navigation program (its card left); TRUE when it had a window to close.
  BOOL CloseNavigation();
  void ShowBtMusic();                                       // mode 24
  void ShowNavigationProgram();                             // mode 25
  void ShowGame(PROCESS_INFORMATION& pi, LPCWSTR pszFile);  // modes 40 and 41
  // Lets go of the programs that have ended (the clock's tick).
  void ReleaseEndedPrograms();

  // --- notifications and timers (HomeWindowProc.cpp)
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  BOOL OnRegisteredMessage(UINT message);
  void PowerOff();
  void OnMcuStatus(const McuStatusRecord* status);
  void OnMcuVolume(const BYTE* data);
  void OnMcuBacklight(BYTE value);
  void OnMcuBacksight(BYTE value);
  BOOL OnMcuEqKey(const BYTE* data);  // FALSE: the key is swallowed before the base sees it
  void OnMcuMedia(BYTE code, LPARAM lParam);
  void OnDiscLoading(const BYTE* data);
  void OnGpsCardQuery();
  void OnSkinChange();
  void OnSdCardOut();
  void ShowNaviWindowFullScreen(HWND hNavi);

  // --- media browser and CD screen (HomeMedia.cpp)
  void CreateMediaBrowser();           // made hidden, once
  void PrepareMediaBrowser(int mode);  // a media mode (6, 26, 27) is entered
  void PrepareMediaBrowserForDisc();   // a disc is loading: the last medium's list goes
  HWND MediaBrowserWindow();           // its window when it exists
  void OnMediaPlayState(int value);    // the media module's play state: the browser, then the video screen
  void ShowDvdOrMediaDlg();
  void ShowMediaList();  // mode 42
  void ShowCdDlg();      // mode 43

  // --- phone program link (HomePhoneLink.cpp)
  afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyData);
  void OnBtEvent(const BYTE* record, DWORD length);
  void SendBtState(BYTE state);
  void SendBtNumber(const BYTE* record, DWORD length);
  void OnBtStateTimer();                           // timer 30
  void OnBtRing();                                 // MSG_BT_RING
  BOOL InCall() const;                             // the phone program reported a dialled, ringing or spoken call
  void OnPhoneProgramEnded();                      // the copy the shell started has ended
  void StartPhoneProgram(LPCWSTR pszCommandLine);  // a copy started by the shell (HomePrograms.cpp)
  void RestartPhoneProgramAfterPause();            // again, after a pause that grows while copies end at once
  void OnPhoneRestartTimer();                      // timer 12
  HWND FindPhoneProgramWindow();                   // a window of any running copy of the phone program
  void RepeatBtStateToNewMcu();                    // the clock's tick: the MCU restarted since the last one

  // --- data
  CPtrArray m_arrButtons;
  // The icon number (1..19) each launcher entry shows; it travels with the entry in a swap and
  // is what the saved order records, whatever command ids the skin gives.
  int m_anEntryIcon[HOME_ICON_COUNT] = {};
  HBITMAP m_ahBtnBmp[HOME_ENTRY_COUNT][2] = {};
  HBITMAP m_ahNumBmp[11] = {};
  HBITMAP m_ahTextBmp[HOME_ICON_COUNT] = {};
  HBITMAP m_hBarBmp = nullptr;
  HBITMAP m_hBadgeBmp = nullptr;

  int m_nMode = 0;
  int m_nHighlightMode = 0;
  int m_nPage = 0;
  int m_nPrevPage = 0;
  BOOL m_bSliding = FALSE;

  // Launcher touch state (HomeTouch.cpp).
  LauncherPress m_press;
  LauncherDrag m_drag;

  CDC m_dcDrag;
  CBitmap m_bmpDrag;
  CDC m_dcPageStrip;
  CBitmap m_bmpPageStrip;
  CDC m_dcIconStrip;
  CBitmap m_bmpIconStrip;

  PROCESS_INFORMATION m_piNavi = {};
  DWORD m_dwNaviStarted = 0;  // tick count of the last start of a navigation program
  PROCESS_INFORMATION m_piKestrom = {};
  DWORD m_dwPhoneStarted = 0;  // tick count of the shell's last start of the phone program
  DWORD m_dwPhonePauseMs = 0;  // the pause before the next start after an end
  PROCESS_INFORMATION m_piChess = {};
  PROCESS_INFORMATION m_piTilo = {};

  CSdCardWatcher m_sdCardWatcher;

  SYSTEMTIME m_tmNow = {};
  unsigned m_nBlink = 0;
  CRITICAL_SECTION m_csLoading = {};

  CUSBDlg* m_pUsbDlg = nullptr;
  CCdDlg* m_pCdDlg = nullptr;

  BYTE m_byBtState = 255;
  BYTE m_byBtEcho = 255;
  unsigned m_nMcuReopenings = 0;  // the line's reopenings when the call state was last told
  // Phone program link: the processes whose records count (HomePhoneLink.cpp).
  CProgramProcesses m_phoneProcesses{KESTROM_MODULE_PATH};

  // The modeless screens the main window makes and destroys (HomeScreens.cpp).
  CGeneralSettings* m_pSettingsDlg = nullptr;
  CSkinDlg* m_pSkinDlg = nullptr;
  CWheelDlg* m_pWheelDlg = nullptr;
  CWarning* m_pWarningDlg = nullptr;
  CLoadingDlg* m_pLoadingDlg = nullptr;
  CNaviPreLoadDlg* m_pNaviPreLoadDlg = nullptr;
  CAVInDlg* m_pAvinDlg = nullptr;
  CDlgIpod* m_pIpodDlg = nullptr;
  CDvdDlg* m_pDvdDlg = nullptr;
  CATVDlg* m_pAtvDlg = nullptr;
  CFunctionDlg* m_pFunctionDlg = nullptr;
  CBacklightoffDlg* m_pBacklightoffDlg = nullptr;
  BOOL m_bCalibrating = FALSE;  // the touch calibration runs (RunTouchCalibration)
};
