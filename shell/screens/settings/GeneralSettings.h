// The settings page: five on/off switches that the MCU keeps (the key beep and the loudness among
// them), a button that opens the time-setting screen and one that opens the factory reset. Each
// switch sends the MCU its new state (the audio and settings source) and writes it into the
// shared settings block; the page follows the MCU's settings block and loudness reports.
//
// The main window makes it on entering the settings mode and destroys it when another mode is
// entered; the leave message only hides it. It slides in from the right on each activation.
#pragma once

#include "shell/core/mcu/McuFrame.h"
#include "skin/BackgroundCopy.h"
#include "skin/CeBasicDlg.h"

#define IDD_SETTINGS 162
#define IDC_SETTINGS_TIME 16001
#define IDC_SETTINGS_LOUD 16002
#define IDC_SETTINGS_RESET 16003
#define IDC_SETTINGS_SET1 16004
#define IDC_SETTINGS_SET2 16005
#define IDC_SETTINGS_SET3 16006
#define IDC_SETTINGS_SET4 16007  // the key beep
#define SETTINGS_BUTTON_MAX 7    // the page's buttons past the seventh have no down picture

namespace settings_test {
class SettingsPageProbe;
}

class CGeneralSettings : public CCeBasicDlg {
public:
  explicit CGeneralSettings(CWnd* pParent);
  ~CGeneralSettings() override;

  BOOL OnInitDialog() override;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg void OnBtnBack();
  afx_msg void OnBtnNothing() {}
  afx_msg void OnBtnTimeSet();
  afx_msg void OnBtnLoud();
  afx_msg void OnBtnReset();
  afx_msg void OnBtnSet1();
  afx_msg void OnBtnSet2();
  afx_msg void OnBtnSet3();
  afx_msg void OnBtnKeyBeep();
  DECLARE_MESSAGE_MAP()

private:
  struct Switch;
  static const Switch kSwitches[5];

  int& State(const Switch& s);
  void LoadStates();
  void OnSwitch(const Switch& s);
  void DrawSwitch(const Switch& s);
  void DrawSwitches();
  void DrawPanel();
  void OnMcuAudio(const BYTE* block, LPARAM count);
  void OnSkinChange();
  INT_PTR ButtonCount() const;
  SkinButton* Button(INT_PTR i) const;
  INT_PTR FindButton(const char* name) const;
  void ReleaseImages();

  // The tests see the screen's state through this one view of it.
  friend class settings_test::SettingsPageProbe;

  CBackgroundCopy m_back;  // the page's band once the panel is drawn: a switch that is off
  HBITMAP m_hBtnDnBmp[SETTINGS_BUTTON_MAX] = {};
  HBITMAP m_hPanel = nullptr;
  BYTE m_KeyFrame[3] = {MCU_KEY_SRC_AUDIO, 0, 0};
  BOOL m_bReady = FALSE;
  int m_bySet1 = 0;
  int m_bySet2 = 0;
  int m_byKeyBeep = 0;
  int m_bySet3 = 0;
  int m_byLoud = 0;
  BOOL m_bSlideIn = FALSE;
};
