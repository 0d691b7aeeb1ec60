// The phone program's main window: the dial pad, the receiver of every Bluetooth event the stack's
// callbacks post, and the owner of the phone's other screens. This file pair holds what its
// start-up needs: the worker thread that starts the stack, the volume and skin images, the clean
// pad image and the connection status, and the routing of the Bluetooth layer's messages.
#pragma once

#include "CeBasicDlg.h"

#define KESTROM_DIAL_KEYS 20
#define KESTROM_MENU_BUTTONS 10

// The menu bar that the main window, the call history, the settings and the phone book share:
// each bt button's up and down image in list order, and the bar itself; loaded by the main window.
extern HBITMAP g_ahMenuBmp[KESTROM_MENU_BUTTONS][2];
extern HBITMAP g_hMenubarBmp;

class CKestromDlg : public CCeBasicDlg {
public:
  CKestromDlg();

  BOOL OnInitDialog() override;
  // The start-up worker thread: starts the stack with this window as the receiver of its events.
  static DWORD WINAPI BtInitThread(LPVOID param);
  // 0 without the core object; else what its start gives.
  int InitBluetooth(HWND hwnd);
  void LoadVolumeSkin();
  void LoadBitmaps();
  // The pad's pictures into the memory image, kept as the clean pad image, then its buttons.
  void PaintPad();
  // The connection status: 0 "discon" (the number and the call clock cleared), 2 "connected".
  void DrawState(int state);

  WCHAR m_szNumber[51] = {};
  WORD m_wCallHour = 0;
  WORD m_wCallMin = 0;
  WORD m_wCallSec = 0;
  HBITMAP m_hLabelBmp = nullptr;
  HBITMAP m_hDialBgBmp = nullptr;
  HBITMAP m_ahPadKeyBmp[KESTROM_DIAL_KEYS][2] = {};  // by id - 12100: up, down
  CDC m_dcPad;  // the clean pad image: it holds the window's wallpaper bitmap
  BOOL m_bSlidePending = FALSE;
  BOOL m_bShown = FALSE;
  BOOL m_bMenuEnabled = FALSE;
  HANDLE m_hInitThread = nullptr;
  DWORD m_dwInitThreadId = 0;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnDestroy();

  DECLARE_MESSAGE_MAP()

private:
  void RestoreFromPad(const RECT& r);
  void DrawButton(const SkinButton& button, HBITMAP up, HBITMAP down, BOOL bDown);
};
