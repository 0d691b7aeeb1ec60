// The phone program's Bluetooth settings screen: the unit's device name, whether a phone is
// connected, the auto-answer switch and, in test mode, the unit's own address. Its keys open a
// 60-second window in which a new phone can pair and connect, connect the last phone again, drop
// the links and switch auto-answer; the shared menu bar leads to the other phone screens. The
// main window makes it on its first opening and destroys it with its other sub-screens; closing
// only hides it.
//
// BtSetting.cpp: the screen, its pictures and touches; BtSettingKeys.cpp: what its keys do.
#pragma once

#include "bt/include/BtSettings.h"
#include "phone/common/BtSkin.h"
#include "skin/CeBasicDlg.h"

#define IDC_BTSETTING_AUTO_ANSWER 12007  // the skin's "check"
#define IDC_BTSETTING_CONNECT 12010
#define IDC_BTSETTING_CONNECT_LAST 12011
#define IDC_BTSETTING_DISCONNECT 12012

namespace kestrom::testing {
class SettingProbe;
}

class CBtSetting : public CCeBasicDlg {
public:
  explicit CBtSetting(CWnd* pParent);

  BOOL OnInitDialog() override;
  // The wallpaper changed: the screen's pictures are made again; it shows them when it next paints.
  void OnSkinChange();
  // 0 "discon", 2 "connected", anything else only erases the status.
  void DrawState(int state);
  void SaveSettings();
  // The link drop of the connect window: every link but the pairing, the stored phone's pairing
  // revoked, the unit discoverable and connectable.
  void Reconnect();
  void PaintScreen();
  void DrawDeviceName();
  void DrawAutoAnswerText();
  // Reads the unit's own address from the registry; test mode shows it.
  void DrawLocalAddress();
  void ExeBtnCmd();

  afx_msg void OnBtnBack();
  afx_msg void OnBtnClose();
  afx_msg void OnBtnMenuRecord();
  afx_msg void OnBtnMenuBook();
  afx_msg void OnBtnMenuMusic();
  afx_msg void OnBtnAutoAnswer();
  afx_msg void OnBtnConnect();
  afx_msg void OnBtnConnectLast();
  afx_msg void OnBtnDisconnect();

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);

  DECLARE_MESSAGE_MAP()

private:
  // The tests read the connect window and the address through this.
  friend class kestrom::testing::SettingProbe;

  void LoadBitmaps();
  void EraseFromClean(const RECT& r);
  void DrawSettingButton(int i, BOOL bDown);
  // Down for 50 ms, then up again with its press pending; a check box is only copied, not drawn.
  void PressButton(int i);
  void SwitchTo(BYTE screen);
  void OnConnectTick();
  // Ends a running connect window: the count stops and clears, the unit is connectable only.
  void EndConnectWindow();
  void StopConnectTimers();
  void EraseCount();
  void DrawLocalAddressText();
  void DrawCheckTexts();

  BOOL m_fgAutoConnect = FALSE;  // as read when the screen was made; written back with every save
  BOOL m_fgAutoAnswer = FALSE;
  WCHAR m_szDeviceName[BT_DEVICE_NAME_UNITS] = {};
  int m_nConnectCount = 0;  // seconds of the running connect window, as shown
  // The connect window runs: from the connect key until its end, whatever the count shows.
  BOOL m_bConnectRunning = FALSE;
  HBITMAP m_ahButtonBmp[BT_SETTING_MAX_BUTTONS][2] = {};  // by list position; empty for "num"
  HBITMAP m_ahLabelBmp[2] = {};
  WCHAR m_szLocalAddress[260] = {};
  BOOL m_bSlidePending = FALSE;
  // Holds the wallpaper bitmap, into which the composed picture is copied: areas are erased from it.
  CDC m_dcClean;
  // A button's down picture has been shown; the touch's end fires it.
  BOOL m_bPressPending = FALSE;
};
