// The audio page: five sliders (two tones, the volume, the balance and the fader) and the
// equaliser presets. The MCU owns the audio processor: every change goes to it at once as an
// audio key frame and into the shared audio state, and what it reports moves the sliders and
// the preset highlight.
//
// The main window keeps one page, opened by the audio mode (no auto-close; closing sends the
// home key) or over the current source by the MCU's EQ key (closing after 5 s without a touch;
// closing gives the audio back to the source). The TV screen runs one of its own modally.
#pragma once

#include "SkinSlider.h"
#include "shell/core/mcu/McuFrame.h"
#include "skin/BackgroundCopy.h"
#include "skin/CeBasicDlg.h"

#include <memory>

#define IDD_FUNCTION 170
#define IDC_FUNCTION_EQ1 18001
#define IDC_FUNCTION_EQ2 18002
#define IDC_FUNCTION_EQ3 18003
#define IDC_FUNCTION_EQ4 18004
#define IDC_FUNCTION_EQOFF 18005
#define IDC_FUNCTION_OK 18006
#define FUNCTION_SLIDER_COUNT 5  // B, A, volume, balance, fader
#define FUNCTION_PRESET_COUNT 5  // presets 1..4, then off

class CFunctionDlg : public CCeBasicDlg {
public:
  // bAutoClose: timer 10 closes the page after 5 s without a touch. nReturn 0: closing hides the
  // page and gives the audio back to the source; 1: closing sends the home key.
  CFunctionDlg(CWnd* pParent, BOOL bAutoClose, int nReturn);
  ~CFunctionDlg() override;

  BOOL OnInitDialog() override;
  INT_PTR DoModal() override;
  void SetCloseMode(int nReturn, BOOL bAutoClose);
  // Reverse gear: a page opened over a source gets out of the camera's way.
  void HideIfNotReturn();

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
  afx_msg void OnMouseMove(UINT nFlags, CPoint pt);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint pt);
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg void OnBtnOK();
  afx_msg void OnBtnBack();
  afx_msg void OnBtnEq1() { SetEqLevel(1); }
  afx_msg void OnBtnEq2() { SetEqLevel(2); }
  afx_msg void OnBtnEq3() { SetEqLevel(3); }
  afx_msg void OnBtnEq4() { SetEqLevel(4); }
  afx_msg void OnBtnEqOff() { SetEqLevel(0); }
  DECLARE_MESSAGE_MAP()

private:
  void OnMcuAudio(const BYTE* data, LPARAM count);
  void OnVolume();
  void OnSkinChange();
  void OnLeave();
  // Every way the page goes: hidden, no longer ready, and a modal run ended.
  void Hide();
  void GiveAudioBack();
  void RestartAutoClose();

  void DrawPanel();
  void CreateSliders();
  void DrawSlider(int i);
  void DrawLevel(int i);
  void ShowSliderValue(int i);
  void MoveSlider(int i, int value);
  void SendSliderValue(int i);
  void HighlightPreset(int level);
  void ClearPresetHighlight();
  void SetEqLevel(int level);
  void DrawImage(HBITMAP image, int x, int y);

  INT_PTR ButtonCount() const;
  SkinButton* Button(INT_PTR i) const;
  void Fire();
  void ReleaseImages();

  BOOL m_bAutoClose;
  BOOL m_bReady = FALSE;
  int m_nEqLevel;
  HBITMAP m_hBtnDnBmp[FUNCTION_PRESET_COUNT] = {};
  HBITMAP m_hBg = nullptr;
  HBITMAP m_hTrack = nullptr;
  HBITMAP m_hFill = nullptr;
  HBITMAP m_hThumb = nullptr;
  HBITMAP m_hDigit[10] = {};
  HBITMAP m_hPlus = nullptr;
  HBITMAP m_hSub = nullptr;
  HBITMAP m_hFront = nullptr;
  HBITMAP m_hRear = nullptr;
  HBITMAP m_hLeft = nullptr;
  HBITMAP m_hRight = nullptr;
  CBackgroundCopy m_back;
  std::unique_ptr<CSkinSlider> m_pSlider[FUNCTION_SLIDER_COUNT];
  int m_nValue[FUNCTION_SLIDER_COUNT] = {};
  BOOL m_bSlideIn = FALSE;
  RECT m_rcSelected = {};
  int m_nReturn;
  BYTE m_KeyFrame[3] = {MCU_KEY_SRC_AUDIO, 0, 0};
  BOOL m_bModal = FALSE;
};
