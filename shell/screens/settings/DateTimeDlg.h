// The calendar: the date and time as text, the month and year with their captions, and a month of
// 7 columns (Sunday first) by 6 rows on which the user picks a day. Buttons page the month and the
// year and open the time-setting screen; leaving the screen writes the shown date and time to the
// clock and to the MCU.
//
// Modal, on the main window's stack, for the calendar mode.
#pragma once

#include "skin/BackgroundCopy.h"
#include "skin/CeBasicDlg.h"

#include <initializer_list>

#define IDD_DATETIME 162
#define IDC_DATE_TIME 10901  // the time-setting screen
#define IDC_DATE_DATE 10902  // the shown month back to today's
#define IDC_DATE_MONTH_DOWN 10903
#define IDC_DATE_MONTH_UP 10904
#define IDC_DATE_YEAR_DOWN 10905
#define IDC_DATE_YEAR_UP 10906
#define DATETIME_COLUMNS 7
#define DATETIME_ROWS 6

namespace settings_test {
class CalendarProbe;
}

class CDateTimeDlg : public CCeBasicDlg {
public:
  explicit CDateTimeDlg(CWnd* pParent);
  ~CDateTimeDlg() override;

  BOOL OnInitDialog() override;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnDestroy();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
  afx_msg void OnBtnSetClock();
  afx_msg void OnBtnTimeSet();
  afx_msg void OnBtnSetTime();
  afx_msg void OnMonthDown();
  afx_msg void OnMonthUp();
  afx_msg void OnYearDown();
  afx_msg void OnYearUp();
  DECLARE_MESSAGE_MAP()

private:
  void LoadFields(BOOL bHour);
  void DrawSkinItems();
  void DrawTexts();
  void DrawCalendar();
  void Restore(const RECT& r) { m_panel.Erase(*this, r); }
  // Texts and calendar again after one field changed; `areas` are put on the window.
  void Redraw(std::initializer_list<RECT> areas, BOOL bErase);
  int CellDay(int cell) const;
  SYSTEMTIME FieldsTime() const;
  void SaveDateTime();
  // The month or the year paged by delta within first..last; field and caption are its areas.
  void Page(int& value, int delta, int first, int last, const RECT& field, const RECT& caption);
  void OnTimeSet();
  INT_PTR ItemCount() const;
  SkinButton* Item(INT_PTR i) const;
  HBITMAP ItemImage(const SkinButton* item, bool bDown) const;
  void DrawItem(const SkinButton* item, bool bDown);
  void ReleaseImages();

  // The tests see the screen's state through this one view of it.
  friend class settings_test::CalendarProbe;

  // The up and down pictures of "time", "date", "month" and "month1" ("year" and "year1" show
  // the month buttons' pictures), then the selected-day mark.
  HBITMAP m_hTimeBmp[2] = {};
  HBITMAP m_hDateBmp[2] = {};
  HBITMAP m_hMonthBmp[2] = {};
  HBITMAP m_hMonth1Bmp[2] = {};
  HBITMAP m_hDayBgBmp = nullptr;
  WCHAR* m_pszMonth = nullptr;
  WCHAR* m_pszYear = nullptr;
  int m_nYear = 0;
  int m_nMonth = 0;
  int m_nDay = 0;
  int m_nHour = 0;
  int m_nMinute = 0;
  RECT m_rcCell[DATETIME_COLUMNS * DATETIME_ROWS] = {};  // column * 6 + row
  RECT m_rcMarked = {};
  HBITMAP m_hPanelBmp = nullptr;
  CBackgroundCopy m_panel;  // the panel as it lies under the texts and the calendar
  CFont m_font;
  // The time-setting screen runs on this screen's stack: what it sets goes to the clock, and the
  // fields here are taken from the clock again before they are written anywhere.
  BOOL m_bTimeSetOpen = FALSE;
};
