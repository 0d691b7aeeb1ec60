/*
 * Shows the date and time with a month calendar, and lets the user tap a day, page months and
 * years, or open the time-setting screen. The fields are a working copy of the system clock:
 * touches change the fields, the texts and calendar are drawn from them into the memory image, and
 * the clock is written only by the commands that set it and when the hide message arrives. Each
 * change therefore runs field first, then redraw, then invalidation of the areas it touched.
 * Drawing the calendar also records which cell is marked, and the touch code relies on that.
 */
#include "DateTimeDlg.h"

#include <common.h>
#include <language.h>
#include "DateFields.h"
#include "TimeSetDlg.h"
#include "shell/core/base/skin_records.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/common/ButtonFire.h"
#include "shell/screens/common/PressFeedback.h"
#include "shell/screens/common/ScreenButtons.h"
#include "skin/skin_bitmaps.h"

#include <cstring>

namespace {

constexpr int kPanelTop = 70;
constexpr int kFirstCalendarYear = 2000;
constexpr int kImageLevel = 255;

// The texts, each restored over the whole width it draws (the month and year captions reach
// well past their numbers).
constexpr RECT kMonthCaptionArea{165, 130, 335, 200};
constexpr RECT kYearCaptionArea{550, 130, 735, 200};
constexpr RECT kMonthArea{50, 100, 90, 132};
constexpr RECT kDayArea{140, 100, 180, 132};
constexpr RECT kYearArea{240, 100, 310, 132};
constexpr RECT kHourArea{380, 100, 420, 132};
constexpr RECT kMinuteArea{460, 100, 500, 132};
constexpr RECT kCalendarArea{0, 210, 800, 480};
constexpr POINT kMonthCaptionAt{165, 150};
constexpr POINT kYearCaptionAt{550, 150};

// Seven columns of 114 take 798 of the 800 pixels; six rows of 45 fill the 270 pixels from y 210
// to 480 exactly.
constexpr int kCellWidth = 114;
constexpr int kCellHeight = 45;
constexpr COLORREF kTextColor = RGB(255, 255, 255);
constexpr COLORREF kWeekendColor = RGB(210, 20, 20);
constexpr COLORREF kCellColor = RGB(0xB7, 0xB7, 0xB7);
constexpr RECT kNoCell{};

bool Named(const SkinButton* item, const char* name) { return std::strcmp(item->szName, name) == 0; }

// The year is printed as its high and low byte: 2024 appears as 7, 232.
void Trace(const SYSTEMTIME& t) {
  WCHAR line[96];
  wsprintfW(line, u"-------------------%d, %d, %d, %d, %d, %d, %d\r\n", t.wYear >> 8, t.wYear & 0xFF, t.wMonth, t.wDay,
            t.wHour, t.wMinute, t.wSecond);
  OutputDebugStringW(line);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDateTimeDlg, CCeBasicDlg)
ON_WM_DESTROY()
ON_WM_LBUTTONDOWN()
ON_COMMAND(IDC_TITLE_TOP, &CDateTimeDlg::OnBtnHome)
ON_COMMAND(IDC_TITLE_BACK, &CDateTimeDlg::OnBtnSetClock)
ON_COMMAND(IDC_DATE_TIME, &CDateTimeDlg::OnBtnTimeSet)
ON_COMMAND(IDC_DATE_DATE, &CDateTimeDlg::OnBtnSetTime)
ON_COMMAND(IDC_DATE_MONTH_DOWN, &CDateTimeDlg::OnMonthDown)
ON_COMMAND(IDC_DATE_MONTH_UP, &CDateTimeDlg::OnMonthUp)
ON_COMMAND(IDC_DATE_YEAR_DOWN, &CDateTimeDlg::OnYearDown)
ON_COMMAND(IDC_DATE_YEAR_UP, &CDateTimeDlg::OnYearUp)
END_MESSAGE_MAP()

CDateTimeDlg::CDateTimeDlg(CWnd* pParent)
    : CCeBasicDlg(pParent, IDD_DATETIME, "datetime", g_pDateSkin ? g_pDateSkin->m_szTitle : nullptr) {}

CDateTimeDlg::~CDateTimeDlg() { ReleaseImages(); }

// The order matters: the fields are loaded before any text is drawn, the panel is rebuilt before
// its picture goes into it, and the font and the cell rectangles must exist before DrawTexts,
// which ends by drawing the calendar.
BOOL CDateTimeDlg::OnInitDialog() {
  CCeBasicDlg::OnInitDialog();
  m_pszMonth = GetLanCharacter("datetime", "month");
  m_pszYear = GetLanCharacter("datetime", "year");
  LoadFields(TRUE);
  if (const CDateSkin* skin = g_pDateSkin) {
    m_hPanelBmp = LoadSkinBitmap(skin->m_szBackground);
    m_hDayBgBmp = LoadSkinBitmap(skin->m_szDaybg);
    for (INT_PTR i = 0; i < ItemCount(); ++i) {
      const SkinButton* item = Item(i);
      HBITMAP* pair = Named(item, "time")     ? m_hTimeBmp
                      : Named(item, "date")   ? m_hDateBmp
                      : Named(item, "month")  ? m_hMonthBmp
                      : Named(item, "month1") ? m_hMonth1Bmp
                                              : nullptr;
      // The first item of a name supplies the pair. A second one with the same name is skipped,
      // since loading again would overwrite handles that are still to be deleted.
      if (!pair || pair[0] || pair[1]) continue;
      pair[0] = LoadSkinBitmap(item->szUpBmpPath);
      pair[1] = LoadSkinBitmap(item->szDnBmpPath);
    }
  }
  m_panel.Rebuild(*this);
  if (m_hPanelBmp) DrawTransBmp(m_panel.Dc(), nullptr, m_hPanelBmp, 0, kPanelTop, kImageLevel);
  Restore(RECT{0, kPanelTop, 800, 480});

  LOGFONTW font{};
  font.lfHeight = 30;
  font.lfWeight = 800;
  font.lfCharSet = ANSI_CHARSET;
  lstrcpynW(font.lfFaceName, u"Tahoma", LF_FACESIZE);
  m_font.CreateFontIndirect(&font);

  for (int c = 0; c < DATETIME_COLUMNS; ++c)
    for (int r = 0; r < DATETIME_ROWS; ++r) {
      const int left = kCellWidth * c, top = kCalendarArea.top + kCellHeight * r;
      // Cells are numbered down each column, not along the rows: with six rows, column 2, row 1 is
      // cell 13, at left 228 and top 255. CellDay and DrawCalendar take the index apart the same
      // way, so all three must change together.
      m_rcCell[c * DATETIME_ROWS + r] = RECT{left, top, left + kCellWidth, top + kCellHeight};
    }
  DrawSkinItems();
  DrawTexts();
  return TRUE;
}

void CDateTimeDlg::OnDestroy() {
  CCeBasicDlg::OnDestroy();
  ReleaseImages();
}

// Runs from OnDestroy and again from the destructor. The caption arrays belong to this dialog, and
// setting them to null makes the second delete[] do nothing.
void CDateTimeDlg::ReleaseImages() {
  m_panel.Release();
  delete[] m_pszMonth;
  delete[] m_pszYear;
  m_pszMonth = m_pszYear = nullptr;
  for (HBITMAP* pair : {m_hTimeBmp, m_hDateBmp, m_hMonthBmp, m_hMonth1Bmp}) {
    DeleteSkinBitmap(pair[0]);
    DeleteSkinBitmap(pair[1]);
  }
  DeleteSkinBitmap(m_hDayBgBmp);
  DeleteSkinBitmap(m_hPanelBmp);
  m_font.DeleteObject();
}

LRESULT CDateTimeDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // The fields are saved before OnOK ends the dialog. This message, like the other two, still
    // goes on to the base class afterwards.
    case WM_USER_HIDEWINDOW:
      SaveDateTime();
      OnOK();
      break;
    case WM_USER_TIMESET: OnTimeSet(); break;
    case WM_USER_CLOCKTICK: DrawClock(); break;
    default: break;
  }
  return CCeBasicDlg::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- fields

void CDateTimeDlg::LoadFields(BOOL bHour) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  m_nYear = now.wYear;
  m_nMonth = now.wMonth;
  m_nDay = now.wDay;
  m_nMinute = now.wMinute;
  if (bHour) m_nHour = now.wHour;
}

// The clock as the fields give it, the seconds kept. The day stays shown when a shorter month is
// chosen, but no clock and no MCU takes the 31st of a 30-day month: it is written as that month's
// last day.
SYSTEMTIME CDateTimeDlg::FieldsTime() const {
  SYSTEMTIME t;
  GetLocalTime(&t);
  t.wYear = static_cast<WORD>(m_nYear);
  t.wMonth = static_cast<WORD>(m_nMonth);
  // With day 31 chosen, February 2023 is written as the 28th. m_nDay itself stays 31, so paging on
  // to March marks the 31st again.
  t.wDay = static_cast<WORD>(ClampDay(m_nYear, m_nMonth, m_nDay));
  t.wHour = static_cast<WORD>(m_nHour);
  t.wMinute = static_cast<WORD>(m_nMinute);
  return t;
}

void CDateTimeDlg::SaveDateTime() {
  // The time-setting screen above wrote its changes to the clock as they were made.
  if (m_bTimeSetOpen) LoadFields(TRUE);
  // Taken only after the reload above; fields from before the time-setting screen opened would
  // undo what it wrote. The clock and the MCU then get the same value.
  const SYSTEMTIME t = FieldsTime();
  SetLocalTime(&t);
  SendTimeToMcu(COM_CPU_TO_MCU_TIME, t);
  Trace(t);
}

// The time-setting screen has set the clock: every field from it again, and the calendar of the
// month it now shows.
void CDateTimeDlg::OnTimeSet() {
  LoadFields(TRUE);
  Redraw({kMinuteArea, kHourArea, kDayArea, kMonthArea, kMonthCaptionArea, kYearArea, kYearCaptionArea, kCalendarArea},
         TRUE);
}

// ---------------------------------------------------------------- drawing

void CDateTimeDlg::DrawSkinItems() {
  for (INT_PTR i = 0; i < ItemCount(); ++i) DrawItem(Item(i), Item(i)->bPressed);
}

// The year items share the month items' pictures: "year" uses those of "month", "year1" those of
// "month1". A name outside this list gives null, and DrawItem then draws nothing.
HBITMAP CDateTimeDlg::ItemImage(const SkinButton* item, bool bDown) const {
  const HBITMAP* pair = Named(item, "time")                             ? m_hTimeBmp
                        : Named(item, "date")                           ? m_hDateBmp
                        : Named(item, "month") || Named(item, "year")   ? m_hMonthBmp
                        : Named(item, "month1") || Named(item, "year1") ? m_hMonth1Bmp
                                                                        : nullptr;
  return pair ? pair[bDown ? 1 : 0] : nullptr;
}

void CDateTimeDlg::DrawItem(const SkinButton* item, bool bDown) {
  if (HBITMAP image = ItemImage(item, bDown))
    DrawTransBmp(m_dcMem, nullptr, image, item->rc.left, item->rc.top, kImageLevel);
}

// Redraws every text and the whole calendar from the fields. The text is drawn transparently, so
// each area is restored first; otherwise new digits would land on top of the old ones.
void CDateTimeDlg::DrawTexts() {
  CFont* old = m_dcMem.SelectObject(&m_font);
  m_dcMem.SetBkMode(TRANSPARENT);
  m_dcMem.SetTextColor(kTextColor);
  auto text = [&](const RECT& area, int x, int y, LPCWSTR s) {
    Restore(area);
    m_dcMem.ExtTextOut(x, y, 0, nullptr, s, static_cast<UINT>(lstrlenW(s)), nullptr);
  };
  WCHAR s[64];
  auto number = [&](const RECT& area, LPCWSTR format, int value) {
    wsprintfW(s, format, value);
    text(area, area.left, area.top, s);
  };
  // A missing caption leaves its line undrawn.
  auto caption = [&](const RECT& area, POINT at, LPCWSTR format, int value, LPCWSTR word) {
    if (!word) return;
    wsprintfW(s, format, value, word);
    text(area, at.x, at.y, s);
  };
  number(kMonthArea, u"%02d", m_nMonth);
  caption(kMonthCaptionArea, kMonthCaptionAt, u"%02d  %s", m_nMonth, m_pszMonth);
  number(kDayArea, u"%02d", m_nDay);
  number(kYearArea, u"%04d", m_nYear);
  caption(kYearCaptionArea, kYearCaptionAt, u"%04d  %s", m_nYear, m_pszYear);
  number(kHourArea, u"%02d", m_nHour);
  number(kMinuteArea, u"%02d", m_nMinute);
  // The previous font goes back in because DrawCalendar selects m_font for itself, and because a
  // font still selected into a device context must not be deleted.
  m_dcMem.SelectObject(old);
  DrawCalendar();
}

// Returns 0 for a cell outside the month. For a month starting on Wednesday (first = 2), column 3,
// row 0 gives 0 - 2 + 3 = 1, column 0, row 1 gives 7 - 2 + 0 = 5, and column 0, row 0 gives -2, so
// it is empty.
int CDateTimeDlg::CellDay(int cell) const {
  const int first = GetWeekMonthFirstDay(static_cast<WORD>(m_nYear), static_cast<WORD>(m_nMonth), 1);
  const int day = CalendarCellDay(first, cell / DATETIME_ROWS, cell % DATETIME_ROWS);
  return day >= 1 && day <= MonthDays(m_nYear, m_nMonth) ? day : 0;
}

void CDateTimeDlg::DrawCalendar() {
  Restore(kCalendarArea);
  CFont* old = m_dcMem.SelectObject(&m_font);
  m_dcMem.SetBkMode(TRANSPARENT);
  // Cleared first because the chosen day may not exist in this month, such as the 31st in April.
  // No cell is marked then, and the empty rectangle equals none of the real cells, so any day can
  // be tapped.
  m_rcMarked = kNoCell;
  BITMAP dayBg{};
  if (m_hDayBgBmp) GetObjectW(m_hDayBgBmp, sizeof dayBg, &dayBg);
  for (int i = 0; i < DATETIME_COLUMNS * DATETIME_ROWS; ++i) {
    const RECT& cell = m_rcCell[i];
    const int column = i / DATETIME_ROWS;
    // The outer columns are Sunday and Saturday.
    m_dcMem.SetTextColor(column == 0 || column == DATETIME_COLUMNS - 1 ? kWeekendColor : kTextColor);
    // The fill is inset to leave grid lines: it covers x 3 to 114 of a cell and the next column's
    // starts at 117, a gap of 2 pixels; between rows the gap is 3.
    m_dcMem.FillSolidRect(cell.left + 3, cell.top + 1, cell.right - cell.left - 2, cell.bottom - cell.top - 3,
                          kCellColor);
    const int day = CellDay(i);
    if (!day) continue;
    if (day == m_nDay) {
      m_rcMarked = cell;
      if (m_hDayBgBmp)
        DrawTransBmp(m_dcMem, nullptr, m_hDayBgBmp, cell.left + 3, cell.top + 1, dayBg.bmWidth - 3, dayBg.bmHeight - 5,
                     kImageLevel);
    }
    WCHAR number[8];
    wsprintfW(number, u"%d", day);
    RECT box = cell;
    m_dcMem.DrawText(number, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  m_dcMem.SelectObject(old);
}

// The drawing always covers everything; the areas only decide what is repainted on the screen. A
// caller must name each area its change affects, or the old content stays visible there.
void CDateTimeDlg::Redraw(std::initializer_list<RECT> areas, BOOL bErase) {
  DrawTexts();
  for (const RECT& area : areas) InvalidateRect(&area, bErase);
}

// ---------------------------------------------------------------- touch

INT_PTR CDateTimeDlg::ItemCount() const { return g_pDateSkin ? g_pDateSkin->m_lstButtons.GetSize() : 0; }

// Reads g_pDateSkin without a check, so it may be called only with an index below ItemCount, which
// is 0 when there is no skin.
SkinButton* CDateTimeDlg::Item(INT_PTR i) const { return SkinButtonAt(g_pDateSkin->m_lstButtons, i); }

void CDateTimeDlg::OnLButtonDown(UINT nFlags, CPoint pt) {
  if (g_bBacksight) return;
  CCeBasicDlg::OnLButtonDown(nFlags, pt);

  // Cells are tested before the skin buttons, and a touch inside one ends here whether or not it
  // changes the day. A button placed over the calendar would therefore never be pressed.
  for (int i = 0; i < DATETIME_COLUMNS * DATETIME_ROWS; ++i) {
    if (!PtInRect(&m_rcCell[i], pt)) continue;
    // The marked day, or a cell without one, changes nothing.
    const int day = CellDay(i);
    if (EqualRect(&m_rcCell[i], &m_rcMarked) || !day) return;
    m_nDay = day;
    Beep();
    Redraw({kCalendarArea, kDayArea}, FALSE);
    return;
  }

  for (INT_PTR i = 0; i < ItemCount(); ++i) {
    SkinButton* item = Item(i);
    // The "minute" and "hour" items take no touch. An item already pressed is passed over, and the
    // break below limits a touch to one item.
    if (Named(item, "minute") || Named(item, "hour") || item->bPressed || !PtInRect(&item->rc, pt)) continue;
    item->bPressed = 1;
    m_bTitleDown = TRUE;
    ShowPress(*this, m_bReleasing, item->rc, [&](bool bDown) {
      if (bDown) {
        DrawItem(item, true);
        return;
      }
      Restore(item->rc);
      if (Named(item, "time") || Named(item, "date")) DrawItem(item, false);
    });
    break;
  }
  // The press is completed inside the touch-down: the base class's release handling is called
  // directly, then the released button is taken from the skin's list and committed. This also runs
  // when no item was hit.
  CCeBasicDlg::OnLButtonUp(nFlags, pt);
  CommitPressedButton(*this, TakeReleasedButton(ButtonsOf(g_pDateSkin)));
}

// ---------------------------------------------------------------- commands

void CDateTimeDlg::OnBtnSetClock() {
  const SYSTEMTIME t = FieldsTime();
  SetLocalTime(&t);
  OnOK();
}

// The flag covers the whole run of the time-setting screen, so a hide message arriving meanwhile
// makes SaveDateTime reload the fields first. Afterwards OnTimeSet reads the clock again.
void CDateTimeDlg::OnBtnTimeSet() {
  m_bTimeSetOpen = TRUE;
  RunTimeSetDlg(this);
  m_bTimeSetOpen = FALSE;
  OnTimeSet();
}

// Puts only the hour and minute into the clock and keeps the clock's own date. A date chosen here
// stays in the fields until OnBtnSetClock or SaveDateTime writes it.
void CDateTimeDlg::OnBtnSetTime() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  t.wHour = static_cast<WORD>(m_nHour);
  t.wMinute = static_cast<WORD>(m_nMinute);
  SetLocalTime(&t);
  Invalidate(TRUE);
}

// Months page within the year shown; years from 2000 to the last that four digits take.
void CDateTimeDlg::Page(int& value, int delta, int first, int last, const RECT& field, const RECT& caption) {
  // Paging stops at the ends instead of wrapping: up from December would give 13, so nothing
  // changes and nothing is redrawn.
  if (value + delta < first || value + delta > last) return;
  // value is the month or year field itself, so it must change before Redraw, which draws from the
  // fields. The day is left alone, so its area needs no repaint.
  value += delta;
  Redraw({kCalendarArea, caption, field}, FALSE);
}

void CDateTimeDlg::OnMonthDown() { Page(m_nMonth, -1, 1, 12, kMonthArea, kMonthCaptionArea); }
void CDateTimeDlg::OnMonthUp() { Page(m_nMonth, 1, 1, 12, kMonthArea, kMonthCaptionArea); }
void CDateTimeDlg::OnYearDown() { Page(m_nYear, -1, kFirstCalendarYear, kLastFieldYear, kYearArea, kYearCaptionArea); }
void CDateTimeDlg::OnYearUp() { Page(m_nYear, 1, kFirstCalendarYear, kLastFieldYear, kYearArea, kYearCaptionArea); }
