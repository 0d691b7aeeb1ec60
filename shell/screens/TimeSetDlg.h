// The screen on which the user sets the date and the time of day with plus and minus buttons.
// Every change goes to the clock at once; OK then tells the other windows that the clock was set
// and sends the time to the MCU. The hour shows in 24-hour or 12-hour form, a choice the shell
// keeps until it ends.
//
// Modal, on the stack of the screen that opens it (the settings page or the calendar): both open
// it with RunTimeSetDlg. The leave message closes it; the changes already made stay on the clock.
#pragma once

#include "skin/BackgroundCopy.h"
#include "skin/CeBasicDlg.h"

#define IDD_TIMESET 162
#define TIMESET_BUTTON_MAX 16  // the skin's buttons past the sixteenth have no picture

// The 12-hour form, chosen on the screen; 0 (24-hour) as the shell starts.
extern BYTE g_b12Hour;

class CTimeSetDlg : public CCeBasicDlg {
public:
  explicit CTimeSetDlg(CWnd* pParent);
  ~CTimeSetDlg() override;

  BOOL OnInitDialog() override;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg LRESULT ReleaseResources(WPARAM, LPARAM);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
  afx_msg void OnNothing() {}
  afx_msg void OnYearUp();
  afx_msg void OnYearDown();
  afx_msg void OnMonthUp();
  afx_msg void OnMonthDown();
  afx_msg void OnDayUp();
  afx_msg void OnDayDown();
  afx_msg void OnHourUp();
  afx_msg void OnHourDown();
  afx_msg void OnMinuteUp();
  afx_msg void OnMinuteDown();
  afx_msg void OnSecondUp();
  afx_msg void OnSecondDown();
  afx_msg void On12Hour();
  afx_msg void On24Hour();
  afx_msg void OnBtnOk();
  DECLARE_MESSAGE_MAP()

public:
  HBITMAP m_hBtnBmp[TIMESET_BUTTON_MAX] = {};
  HBITMAP m_hPanelBmp = nullptr;
  CBackgroundCopy m_panel;  // the memory image once the panel is drawn; every field is erased from it
  HBITMAP m_hDigitBmp[10] = {};
  int m_nYear = 0;
  int m_nMonth = 0;
  int m_nDay = 0;
  int m_nHour = 0;
  int m_nMinute = 0;
  int m_nSecond = 0;
  BOOL m_b12Hour = FALSE;

private:
  enum Field { kYear, kMonth, kDay, kHour, kMinute, kSecond };

  void DrawField(Field field);
  void DrawIndicators();
  void DrawIndicator(const char* name, BOOL bLit);
  int ShownHour() const;
  // Read the local time, replace the named fields (bits of Field) with the screen's, write it back.
  void SetClock(unsigned fields);
  // After a year or month change.
  void ClampDayToMonth();
  void StepYearOrMonth(Field field, int delta);
  void StepWithin(Field field, int delta);
  INT_PTR ButtonCount() const;
  SkinButton* Button(INT_PTR i) const;
  INT_PTR FindButton(const char* name) const;
  void Fire();
  void ReleaseImages();
};

// Opens the time-setting screen over the opener and returns when it closes; its skin record is
// built the first time.
void RunTimeSetDlg(CWnd* pOpener);
