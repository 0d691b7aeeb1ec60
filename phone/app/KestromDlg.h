// The phone program's main window: the dial pad and call screen, the receiver of every Bluetooth
// event the stack's callbacks post and of the shell's and the MCU's broadcasts, and the owner of
// the phone's other screens and of the reverse-camera overlay.
//
// KestromDlg.cpp: start-up, routing and the messages it acts on; KestromPad.cpp: the keys, the
// number line, the status and the call clock; KestromCalls.cpp: the call displays and the end of
// a call; KestromScreens.cpp: the sub-screens, the leave rule, the wallpaper, the phone keys and
// the overlay; KestromTouch.cpp: touches, painting and the slide-in.
#pragma once

#include "KestromState.h"
#include "bt/include/BtMessages.h"
#include "phone/screens/NumberDialer.h"
#include "skin/CeBasicDlg.h"

// The dial pad's keys past its twelve digits and signs (BT_DIAL_FIRST_ID on).
#define IDC_BTDIAL_DIAL 12113
#define IDC_BTDIAL_REDIAL 12114
#define IDC_BTDIAL_DELETE 12115
#define IDC_BTDIAL_ANSWER 12117
#define IDC_BTDIAL_HANGUP 12118
#define IDC_BTDIAL_AUDIO_TRANSFER 12119

// The kinds of a call display (DrawNumber, OnCallShow); the call news ask for the two of a call
// that starts (bt/include/BtMessages.h).
#define KESTROM_SHOW_TALKING 0
#define KESTROM_SHOW_DIALING BT_CALL_DISPLAY_DIALING
#define KESTROM_SHOW_INCOMING BT_CALL_DISPLAY_INCOMING
#define KESTROM_SHOW_TYPED 6

// The main window's timers.
#define KESTROM_TIMER_CALL_CLOCK 1
#define KESTROM_TIMER_AUTO_ANSWER 2

// A call's 8-bit number as wide text, cut to the room there is.
void WidenCallNumber(const char* number, WCHAR* wide, size_t room);

namespace kestrom::testing {
class KestromProbe;
}

class CKestromDlg : public CCeBasicDlg, public CNumberDialer {
public:
  CKestromDlg();

  BOOL OnInitDialog() override;
  // The call-history and phone-book screens dial (or answer a ringing call) with this
  // (CNumberDialer).
  BOOL DialNumber(LPCWSTR number) override;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnDestroy();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint pt);
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  void OnMenuCommand(UINT nID);

  DECLARE_MESSAGE_MAP()

private:
  // The tests see and set up the state below through this one view of it.
  friend class kestrom::testing::KestromProbe;
  // The start-up worker thread: starts the stack with this window as the receiver of its events.
  static DWORD WINAPI BtInitThread(LPVOID param);
  // 0 without the core object; else what its start gives.
  int InitBluetooth(HWND hwnd);
  void LoadVolumeSkin();
  void LoadBitmaps();

  // The pad's pictures into the memory image, kept as the clean pad image, then its buttons.
  void PaintPad();
  void DrawPadKey(int i);
  // The connection status: 0 "discon" (the number and the call clock cleared), 2 "connected",
  // anything else only erases it.
  void DrawState(int state);

  // With a text: a call display of the kind; without: the typed number in groups of four.
  void DrawNumber(LPCWSTR text, int kind);
  void OnDigit(UINT nID);
  void OnBtnAnswer();
  void Dial();
  void OnBtnRedial();
  void OnBtnHangUp();
  void OnBtnBackspace();
  void OnBtnAudioTransfer();
  void OnBtnClose();
  void OnBtnBack();
  void SendDtmf(char digit);

  // Call displays; OnCallShow returns 0 for a ringing call.
  BOOL OnCallShow(int kind);
  void ShowIncomingName();
  void ShowSpeakingName();
  void ShowDialedName();
  void OnSpeaking(WPARAM wParam);
  void OnTerminateCall();
  void StartAutoAnswer();
  void OnCallTimer();

  void OnSwitchScreen(BYTE screen);
  void ShowCallRecords();
  // The leave-the-screen rule (WM_USER_HIDEWINDOW); 0 when a call keeps the window.
  BOOL OnLeave(WPARAM mode);
  void DestroySubDialogs();
  void OnSkinChange(WPARAM wallpaper);
  void OnPhoneKey(BYTE key);
  void DisconnectAll();
  void OnBacksight(BYTE state);
  void ShowBacksight();
  void DestroyBacksight();
  // The music screen, run modally; bOpenedByShell when the shell chose the Bluetooth music source.
  void RunMusicScreen(BOOL bOpenedByShell);

  // The own handling of a message; TRUE with *pResult when it returns at once.
  BOOL OnOwnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  void ReportCall(BYTE recordType, const char* number, int kind);
  void OnHfpDisconnectInd();
  void OnHfpConnectInd();
  void OnShowMain(WPARAM wParam);
  void OnHideMain();
  void ShowForCall();
  // The settings screen's window.
  CDialog* CreateSubScreen(BYTE screen);
  void OpenSubScreen(CDialog*& screen, BYTE which);
  // The phone book and the call history: made on the first opening, their list refreshed at
  // every one.
  template <class Screen>
  void OpenListScreen(Screen*& screen);
  void ExeBtnCmd();
  void PressPadKey(int i);
  void SlideIn(CDC& windowDc);
  void StartCallClock();
  void ClearCallClock();
  void DropLinksOfTheKey();
  void DropDunAndHeadset();
  void DropOtherLinks();
  void RestoreFromPad(const RECT& r);
  void DrawButton(const SkinButton& button, HBITMAP up, HBITMAP down, BOOL bDown);
  BOOL InCall() const;
  BOOL HfpConnected() const;

  kestrom::PadPictures m_pad;
  kestrom::CallLine m_call;
  kestrom::SubScreens m_screens;
  kestrom::Painting m_paint;
  kestrom::Touches m_touch;
  kestrom::StartUpThread m_start;
};
