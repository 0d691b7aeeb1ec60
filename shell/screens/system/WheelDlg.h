// Steering-wheel key learning (mode 16): after Start the user picks a function, the MCU asks for
// the wheel key through three tips and reports the functions it has learned. A learned function
// shows down and cannot be picked again until the MCU clears it or Start clears them all.
// Modeless: made by the main window on the first entry, destroyed when another mode is entered.
#pragma once

#include "shell/core/mcu/McuFrame.h"
#include "skin/BackgroundCopy.h"
#include "skin/CeBasicDlg.h"

#define IDD_WHEEL 162
#define WHEEL_BUTTONS 15  // Start, Stop, twelve functions, back; a longer skin list is cut
#define WHEEL_FUNCTIONS 12
#define WHEEL_FIRST_FUNCTION 2  // list index of the first function button
#define WHEEL_BACK 14

#define IDC_WHEEL_START 10950
#define IDC_WHEEL_STOP 10951
#define IDC_WHEEL_FUNCTION0 10952
#define IDC_WHEEL_FUNCTION11 10963
#define IDC_WHEEL_BACK 10964

// Which functions the MCU has learned a key for; kept while the screen comes and goes.
struct WheelFunction {
  UINT nID;
  BOOL bLearned;
};
extern WheelFunction g_WheelFunctions[WHEEL_FUNCTIONS];

// The MCU's code of the function button at list index (2..13); 0 for another index.
BYTE WheelFunctionCode(int index);
// The list index of the function button of an MCU code; -1 for a code without a button.
int WheelFunctionIndex(int code);

namespace system_test {
class WheelProbe;
}

class CWheelDlg : public CCeBasicDlg {
public:
  explicit CWheelDlg(CWnd* pParent);

  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg void OnDestroy();
  afx_msg void OnBtnHome();
  afx_msg void OnBtnStart();
  afx_msg void OnBtnStop();
  afx_msg void OnBtnFunction(UINT nID);

protected:
  DECLARE_MESSAGE_MAP()

private:
  int ButtonCount() const;
  SkinButton* Button(int i) const;
  static bool IsFunction(int i) { return i >= WHEEL_FIRST_FUNCTION && i < WHEEL_FIRST_FUNCTION + WHEEL_FUNCTIONS; }
  WheelFunction* FunctionAt(int i) const;
  void InitBmp();
  void CreateOffScreenDC();
  void BuildBackground();
  void DrawButton(int i);
  void DrawButtonImage(int i, int look);
  void RedrawFunctionButtons();
  void ShowTip(int n);
  void DrawLearnedKeys();
  void OnKeyCleared(int code);
  void SendWheelKey(BYTE key);
  void FirePressedButton();

  // The tests see the screen's state through this one view of it.
  friend class system_test::WheelProbe;

  HBITMAP m_hBtnBmp3[WHEEL_BUTTONS][3] = {};  // up, down, selected
  BOOL m_bLearning = FALSE;
  BYTE m_KeyFrame[3] = {MCU_KEY_SRC_WHEEL, 0, 0};
  HBITMAP m_hPanel = nullptr;
  int m_nSelected = -1;
  BYTE m_byLearned[WHEEL_FUNCTIONS] = {};
  BOOL m_bUsedMarked = FALSE;
  CBackgroundCopy m_back;
  BOOL m_bSlideIn = FALSE;
};
