// What the main window keeps between its messages, one part for each concern (KestromDlg.h holds
// one of each, privately).
#pragma once

#include <afxwin.h>
#include "BacksightDlg.h"
#include "phone/common/BtSkin.h"
#include "phone/common/ScreenSwitch.h"

#include <memory>

class CBtPhoneBookDlg;
class CBtCallRecdDlg;

// One image pair for each id of the dial pad's keys.
#define KESTROM_DIAL_KEYS (BT_DIAL_LAST_ID - BT_DIAL_FIRST_ID + 1)

namespace kestrom {

// The dial pad's pictures (KestromDlg.cpp loads them, KestromPad.cpp draws them).
struct PadPictures {
  HBITMAP m_hLabelBmp = nullptr;
  HBITMAP m_hDialBgBmp = nullptr;
  HBITMAP m_ahPadKeyBmp[KESTROM_DIAL_KEYS][2] = {};  // by id - 12100: up, down
  CDC m_dcPad;                                       // the clean pad image: it holds the window's wallpaper bitmap
};

// The number line's characters with its end.
constexpr int kNumberLineSize = 51;

// The number line and the call it shows (KestromPad.cpp, KestromCalls.cpp).
struct CallLine {
  WCHAR m_szNumber[kNumberLineSize] = {};  // the typed digits, or the call's text
  int m_nCallShowKind = 0;                 // the kind of the call display shown (KESTROM_SHOW_*)
  BOOL m_bAutoAnswerPending = FALSE;       // an automatic answer waits for its timer
  // The call clock.
  WORD m_wCallHour = 0;
  WORD m_wCallMin = 0;
  WORD m_wCallSec = 0;
};

// The phone's other screens and the reverse-camera overlay (KestromScreens.cpp).
struct SubScreens {
  BYTE m_nCurScreen = KESTROM_SCREEN_NONE;
  // The music screen was opened from the menu bar, not for the shell's music source.
  BOOL m_bMusicFromMenu = TRUE;
  // The modeless sub-screens, NULL until opened.
  CBtPhoneBookDlg* m_pPhoneBookDlg = nullptr;
  CDialog* m_pSettingDlg = nullptr;
  CBtCallRecdDlg* m_pCallRecdDlg = nullptr;
  std::unique_ptr<CBacksightDlg> m_pBacksightDlg;  // the reverse-camera overlay, while there is one
};

// Whether and how the window paints (KestromTouch.cpp).
struct Painting {
  BOOL m_bShown = FALSE;         // the pad shows; not while the shell opens the music screen next
  BOOL m_bPainted = FALSE;       // painted since the last activation: touches count
  BOOL m_bSlidePending = FALSE;  // activated: the next paint slides the band in
  BOOL m_bSlideEnabled = TRUE;   // cleared when the shell brings the window to the front
  BOOL m_bFirstPaintDone = FALSE;
};

// Touches (KestromTouch.cpp).
struct Touches {
  BOOL m_bMenuEnabled = FALSE;
  // A button's down picture has been shown; the release fires it (ExeBtnCmd).
  BOOL m_bPressPending = FALSE;
};

// The worker thread that starts the stack (KestromDlg.cpp).
struct StartUpThread {
  HANDLE m_hInitThread = nullptr;
  DWORD m_dwInitThreadId = 0;
};

}  // namespace kestrom
