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
#define IDC_TIMESET_YEAR_UP 20001
#define IDC_TIMESET_MONTH_UP 20002
#define IDC_TIMESET_DAY_UP 20003
#define IDC_TIMESET_YEAR_DOWN 20004
#define IDC_TIMESET_MONTH_DOWN 20005
#define IDC_TIMESET_DAY_DOWN 20006
#define IDC_TIMESET_HOUR_UP 20007
#define IDC_TIMESET_MINUTE_UP 20008
#define IDC_TIMESET_HOUR_DOWN 20009
#define IDC_TIMESET_MINUTE_DOWN 20010
#define IDC_TIMESET_OK 20011
#define IDC_TIMESET_SECOND_UP 3409  // out of the series, as the device's skins have it
#define IDC_TIMESET_SECOND_DOWN 20012
#define IDC_TIMESET_12H 20013
#define IDC_TIMESET_24H 20014
#define IDC_TIMESET_AM 20015  // the am and pm marks answer nothing
#define IDC_TIMESET_PM 20016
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
};

// Opens the time-setting screen over the opener and returns when it closes; its skin record is
// built the first time.
void RunTimeSetDlg(CWnd* pOpener);
