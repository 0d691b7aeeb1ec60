// The tuner screen: the frequency in large digits, the six presets in a 3 x 2 grid, the band,
// the stereo and local indicators and a blinking search status. The MCU owns the tuner: every
// touch becomes a radio key frame, and what shows comes from the MCU's reports (WM_MCU_RADIO),
// except the band button's own band value.
//
// The main window creates it on the first entry into the radio mode, shows it again on later
// entries and destroys it only when it ends itself; the leave message only hides it. A painter
// thread of its own redraws the large frequency whenever a new one arrives; it and the UI thread
// draw into the same images only inside the screen's lock.
#pragma once

#include "shell/core/mcu/McuFrame.h"
#include "shell/screens/common/HoldTimers.h"
#include "skin/BackgroundCopy.h"
#include "skin/CeBasicDlg.h"

#include <atomic>

#define IDD_RADIO 137
#define IDC_RADIO_SEEK_DOWN 11001
#define IDC_RADIO_SEEK_UP 11002
#define IDC_RADIO_LOC 11003
#define IDC_RADIO_BAND 11004
#define IDC_RADIO_SCAN 11005
#define IDC_RADIO_ST 11006
#define IDC_RADIO_AUDIO 11007
#define IDC_RADIO_FORWARD 11008
#define IDC_RADIO_BACKWARD 11009
#define RADIO_PRESET_COUNT 6
#define RADIO_BUTTON_MAX 9  // skin buttons past the ninth are neither drawn nor pressed

class CDlgRadio;
namespace radio_test {
class RadioProbe;
}
// The radio screen while it exists; the main window sets it.
extern CDlgRadio* g_pRadioDlg;
// [0] the current frequency, [1]..[6] presets 1..6, as the MCU last reported them.
extern unsigned int g_RadioFreq[RADIO_PRESET_COUNT + 1];
// Flips on every tick of the scan text's blinking.
extern BYTE g_bBlinkPhase;

class CDlgRadio : public CCeBasicDlg {
public:
  explicit CDlgRadio(CWnd* pParent);
  ~CDlgRadio() override;

  BOOL OnInitDialog() override;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint pt);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg void OnBtnNothing();
  afx_msg void OnBtnSeekDown();
  afx_msg void OnBtnSeekUp();
  afx_msg void OnBtnKey24();
  afx_msg void OnBtnBand();
  afx_msg void OnBtnScan();
  afx_msg void OnBtnKey25();
  afx_msg void OnBtnFunction();
  afx_msg void OnBtnKey21();
  afx_msg void OnBtnKey19();
  DECLARE_MESSAGE_MAP()

private:
  // What the MCU reports (WM_MCU_RADIO), by sub-code.
  void OnMcuRadio(WPARAM wParam, LPARAM lParam);
  void OnRadioReport(WPARAM block, BYTE length);
  void OnTuning(WPARAM freq, BYTE status);
  void OnLoudness(WPARAM on);
  void OnSkinChange();
  void OnLeave();

  void DrawStaticLayer();
  void BuildBackgroundCopy();
  void Erase(const RECT& r) { m_back.Erase(*this, r); }
  void DrawImage(HBITMAP image, int x, int y);
  void DrawFrequency();
  void DrawPresetFreq(const RECT& cell, unsigned int freq);
  void DrawPreset(int i, BOOL bHighlighted);
  BOOL PresetHighlighted(int i) const;
  int PresetAt(CPoint pt) const;
  int PresetOfCell(const RECT& cell) const;
  void SetBandPreset(int band, int preset);
  void DrawIndicator(const HBITMAP (&images)[2], BYTE value, const RECT& cell);
  void DrawStatus(LPCWSTR text);
  void StopBlinking();

  INT_PTR ButtonCount() const;
  SkinButton* Button(INT_PTR i) const;
  INT_PTR PressedButton() const;  // the first pressed skin button; -1 none
  void DrawButton(INT_PTR i, BOOL bDown);
  // Drops a press the finger never finished: buttons up, the preset plain, no hold pending.
  void DropPress();
  void Fire();
  void SendRadioKey(BYTE key);

  static DWORD WINAPI RedrawThreadProc(LPVOID pScreen);
  void StopPainter();
  void ReleaseImages();

  // The tests see the screen's state through this one view of it.
  friend class radio_test::RadioProbe;

  HBITMAP m_hBtnBmp[RADIO_BUTTON_MAX][2] = {};
  RECT m_rcPreset[RADIO_PRESET_COUNT] = {};
  RECT m_rcPressed;
  RECT m_rcSelected;
  RECT m_rcPrevSelected = {};
  int m_nBand = -1;
  int m_nPreset = -1;
  BYTE m_KeyFrame[3] = {MCU_KEY_SRC_RADIO, 0, 0};
  WCHAR* m_pszSearch = nullptr;
  WCHAR* m_pszScan = nullptr;
  CFont m_fontStatus;
  BOOL m_bBlinking = FALSE;
  DWORD m_dwRedrawThreadId = 0;
  HANDLE m_hRedrawEvent = nullptr;
  HANDLE m_hRedrawThread = nullptr;
  BYTE m_byStatus = 0;
  BYTE m_bySt = 0;
  BYTE m_byLoc = 0;
  std::atomic<unsigned int> m_nFreq{0};
  BOOL m_bScanHeld = FALSE;
  BOOL m_bPresetStored = FALSE;
  HBITMAP m_hNumber[11] = {};
  HBITMAP m_hFreqDigit[11] = {};
  HBITMAP m_hLoc[2] = {};
  HBITMAP m_hSt[2] = {};
  HBITMAP m_hStSt[2] = {};
  HBITMAP m_hBand[5] = {};
  HBITMAP m_hHz[2] = {};
  HBITMAP m_hFreqBar = nullptr;
  HBITMAP m_hBar = nullptr;
  HBITMAP m_hMenuBar = nullptr;
  CBackgroundCopy m_back;
  std::atomic<BOOL> m_bSlideIn{FALSE};
  RECT m_rcLoud;
  BOOL m_bReady = FALSE;
  int m_nSlideCount = 0;
  BOOL m_bSeekHeld = FALSE;
  // Held by the painter around each redraw and by the UI thread around every message it
  // handles but the destruction, which waits for the painter to end.
  CRITICAL_SECTION m_csDraw;
  std::atomic<bool> m_bStopPainter{false};
  CHoldTimers m_holds{*this};
};
