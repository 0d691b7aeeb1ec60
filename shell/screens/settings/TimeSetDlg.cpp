/*
 * Lets the user step the date and time, writing each change straight to the system's local time.
 * The members m_nYear to m_nSecond are the screen's own copy, read once on opening; a step changes
 * one of them, redraws its digits and writes just the affected fields back. Digits and marks are
 * erased from m_panel, a copy of the picture taken before any digit was drawn. A press finds its
 * button, shows it pressed and fires its command before the touch handler returns. OK announces
 * the change and sends the time to the MCU.
 */
#include "TimeSetDlg.h"

#include <common.h>
#include "DateFields.h"
#include "shell/core/base/skin_records.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/common/ButtonFire.h"
#include "shell/screens/common/PressFeedback.h"
#include "shell/screens/common/ScreenButtons.h"
#include "skin/skin_bitmaps.h"
#include "skin/skin_doc.h"

#include <cstring>

BYTE g_b12Hour = 0;

namespace {

constexpr POINT kPanelAt{39, 75};
constexpr RECT kPanelRows{0, 73, 800, 473};
constexpr int kDigitY = 249;
constexpr int kDigitHeight = 22;
constexpr int kDigitStep = 15;
constexpr int kImageLevel = 255;

// Where each field's digits stand, and how many there are.
struct FieldPlace {
  int left;
  int digits;
};
// Indexed by Field, so the order must be that of the enum: year, month, day, hour, minute, second.
constexpr FieldPlace kFields[] = {{113, 4}, {255, 2}, {383, 2}, {511, 2}, {643, 2}, {667, 2}};

RECT FieldRect(const FieldPlace& place) {
  // The year, four digits from x = 113, gives {113, 249, 173, 271}.
  return RECT{place.left, kDigitY, place.left + kDigitStep * place.digits, kDigitY + kDigitHeight};
}

bool Named(const SkinButton* button, const char* name) { return std::strcmp(button->szName, name) == 0; }

// One step from value, past last back to first and before first on to last.
int Wrapped(int value, int delta, int first, int last) {
  // Only the sign of delta counts. With 0 to 23, a step up from 23 gives 0 and a step down from 0
  // gives 23; a value outside the range also lands on an end.
  if (delta > 0) return value >= last ? first : value + 1;
  return value <= first ? last : value - 1;
}

}  // namespace

BEGIN_MESSAGE_MAP(CTimeSetDlg, CCeBasicDlg)
ON_MESSAGE(WM_DESTROY, &CTimeSetDlg::ReleaseResources)
ON_WM_LBUTTONDOWN()
ON_COMMAND(IDC_TIMESET_YEAR_UP, &CTimeSetDlg::OnYearUp)
ON_COMMAND(IDC_TIMESET_YEAR_DOWN, &CTimeSetDlg::OnYearDown)
ON_COMMAND(IDC_TIMESET_MONTH_UP, &CTimeSetDlg::OnMonthUp)
ON_COMMAND(IDC_TIMESET_MONTH_DOWN, &CTimeSetDlg::OnMonthDown)
ON_COMMAND(IDC_TIMESET_DAY_UP, &CTimeSetDlg::OnDayUp)
ON_COMMAND(IDC_TIMESET_DAY_DOWN, &CTimeSetDlg::OnDayDown)
ON_COMMAND(IDC_TIMESET_HOUR_UP, &CTimeSetDlg::OnHourUp)
ON_COMMAND(IDC_TIMESET_HOUR_DOWN, &CTimeSetDlg::OnHourDown)
ON_COMMAND(IDC_TIMESET_MINUTE_UP, &CTimeSetDlg::OnMinuteUp)
ON_COMMAND(IDC_TIMESET_MINUTE_DOWN, &CTimeSetDlg::OnMinuteDown)
ON_COMMAND(IDC_TIMESET_SECOND_UP, &CTimeSetDlg::OnSecondUp)
ON_COMMAND(IDC_TIMESET_SECOND_DOWN, &CTimeSetDlg::OnSecondDown)
ON_COMMAND(IDC_TIMESET_12H, &CTimeSetDlg::On12Hour)
ON_COMMAND(IDC_TIMESET_24H, &CTimeSetDlg::On24Hour)
ON_COMMAND(IDC_TIMESET_OK, &CTimeSetDlg::OnBtnOk)
ON_COMMAND(IDC_TITLE_TOP, &CTimeSetDlg::OnBtnOk)
ON_COMMAND(IDC_TITLE_BACK, &CTimeSetDlg::OnNothing)
ON_COMMAND(IDC_TIMESET_AM, &CTimeSetDlg::OnNothing)
ON_COMMAND(IDC_TIMESET_PM, &CTimeSetDlg::OnNothing)
END_MESSAGE_MAP()

CTimeSetDlg::CTimeSetDlg(CWnd* pParent)
    : CCeBasicDlg(pParent, IDD_TIMESET, "timeset", g_pTimeSkin ? g_pTimeSkin->m_szTop : nullptr),
      m_b12Hour(g_b12Hour) {}

CTimeSetDlg::~CTimeSetDlg() { ReleaseImages(); }

void RunTimeSetDlg(CWnd* pOpener) {
  // The record must exist before the screen is constructed, because the constructor already reads
  // the title picture's path from it.
  BuildSkinRecord(g_pTimeSkin);
  CTimeSetDlg screen(pOpener);
  screen.DoModal();
}

BOOL CTimeSetDlg::OnInitDialog() {
  CCeBasicDlg::OnInitDialog();
  SYSTEMTIME now;
  GetLocalTime(&now);
  m_nYear = now.wYear;
  m_nMonth = now.wMonth;
  m_nDay = now.wDay;
  m_nHour = now.wHour;
  m_nMinute = now.wMinute;
  m_nSecond = now.wSecond;
  if (const CTimeSkin* skin = g_pTimeSkin) {
    m_hPanelBmp = LoadSkinBitmap(skin->m_szBackground);
    LoadSkinBitmaps(m_hDigitBmp, skin->m_aszNum);
    for (INT_PTR i = 0; i < ButtonCount() && i < TIMESET_BUTTON_MAX; ++i)
      m_hBtnBmp[i] = LoadSkinBitmap(Button(i)->szDnBmpPath);
  }
  if (m_hPanelBmp) DrawTransBmp(m_dcMem, nullptr, m_hPanelBmp, kPanelAt.x, kPanelAt.y, kImageLevel);
  m_panel.Rebuild(*this);
  // The copy is taken after the panel and before the first digit; taken later, it would hold
  // digits, and erasing a field would bring them back.
  m_panel.Keep(*this, kPanelRows);
  // The seconds are read above but not drawn here; only the second buttons draw them.
  for (Field field : {kYear, kMonth, kDay, kHour, kMinute}) DrawField(field);
  DrawIndicators();
  return TRUE;
}

LRESULT CTimeSetDlg::ReleaseResources(WPARAM, LPARAM) {
  ReleaseImages();
  return Default();
}

void CTimeSetDlg::ReleaseImages() {
  DeleteSkinBitmap(m_hPanelBmp);
  DeleteSkinBitmaps(m_hBtnBmp);
  DeleteSkinBitmaps(m_hDigitBmp);
  m_panel.Release();
}

LRESULT CTimeSetDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_USER_HIDEWINDOW:
    // Calls OnOK directly and not OnBtnOk, so leaving this way neither broadcasts WM_USER_TIMESET
    // nor sends the time to the MCU.
    case WM_USER_CLOSEPOPUP: OnOK(); break;
    case WM_USER_CLOCKTICK: DrawClock(); break;
    default: break;
  }
  return CCeBasicDlg::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- drawing

int CTimeSetDlg::ShownHour() const { return m_b12Hour && m_nHour > 12 ? m_nHour - 12 : m_nHour; }

void CTimeSetDlg::DrawField(Field field) {
  const int values[] = {m_nYear, m_nMonth, m_nDay, ShownHour(), m_nMinute, m_nSecond};
  const FieldPlace& place = kFields[field];
  const RECT rect = FieldRect(place);
  m_panel.Erase(*this, rect);
  int value = values[field];
  // Digits are taken from the right, so short values get leading zeros: month 7 draws 7 at x =
  // 270, then 0 at x = 255.
  for (int i = place.digits - 1; i >= 0; --i, value /= 10) {
    if (HBITMAP digit = m_hDigitBmp[value % 10])
      DrawTransBmp(m_dcMem, nullptr, digit, place.left + kDigitStep * i, kDigitY, kImageLevel);
  }
  InvalidateRect(&rect, TRUE);
}

void CTimeSetDlg::DrawIndicators() {
  DrawIndicator("12h", m_b12Hour);
  DrawIndicator("24h", !m_b12Hour);
  // Judged by the 24-hour value, not the shown one; in 24-hour form both marks are dark.
  DrawIndicator("am", m_b12Hour && m_nHour < 12);
  DrawIndicator("pm", m_b12Hour && m_nHour >= 12);
}

void CTimeSetDlg::DrawIndicator(const char* name, BOOL bLit) {
  const INT_PTR i = FindButton(name);
  // A skin without this button simply has no such mark.
  if (i < 0) return;
  const RECT& rc = Button(i)->rc;
  m_panel.Erase(*this, rc);
  // A lit mark is the button's down picture; a dark one is the bare panel left by the erase.
  if (bLit && i < TIMESET_BUTTON_MAX && m_hBtnBmp[i])
    DrawTransBmp(m_dcMem, nullptr, m_hBtnBmp[i], rc.left, rc.top, kImageLevel);
  UpdateRect(&rc);
}

// ---------------------------------------------------------------- touch

INT_PTR CTimeSetDlg::ButtonCount() const { return g_pTimeSkin ? g_pTimeSkin->m_lstButtons.GetSize() : 0; }

SkinButton* CTimeSetDlg::Button(INT_PTR i) const { return SkinButtonAt(g_pTimeSkin->m_lstButtons, i); }

INT_PTR CTimeSetDlg::FindButton(const char* name) const {
  for (INT_PTR i = 0; i < ButtonCount(); ++i)
    if (Named(Button(i), name)) return i;
  return -1;
}

// Every button fires on the press; the am and pm marks only show the hour's half of the day.
void CTimeSetDlg::OnLButtonDown(UINT nFlags, CPoint pt) {
  if (g_bBacksight) return;
  CCeBasicDlg::OnLButtonDown(nFlags, pt);
  for (INT_PTR i = 0; i < ButtonCount(); ++i) {
    SkinButton* button = Button(i);
    // The marks are passed over here, so a touch on them gives no press picture and fires nothing.
    if (Named(button, "am") || Named(button, "pm") || button->bPressed || !PtInRect(&button->rc, pt)) continue;
    button->bPressed = 1;
    m_bTitleDown = TRUE;
    const HBITMAP down = i < TIMESET_BUTTON_MAX ? m_hBtnBmp[i] : nullptr;
    ShowPress(*this, m_bReleasing, button->rc, [&](bool bDown) {
      // Erasing first serves both states: the down picture goes on a clean panel, and a release
      // leaves the panel alone.
      m_panel.Erase(*this, button->rc);
      if (bDown && down) DrawTransBmp(m_dcMem, nullptr, down, button->rc.left, button->rc.top, kImageLevel);
    });
    break;
  }
  // The release is handled at once, so the command runs on the press and not when the finger
  // lifts.
  CCeBasicDlg::OnLButtonUp(nFlags, pt);
  Fire();
}

// The title buttons' commands are posted, the screen's own are handled before the touch returns.
void CTimeSetDlg::Fire() {
  const CPtrArray& own = ButtonsOf(g_pTimeSkin);
  SkinButton* button = TakeReleasedButton(own);
  BOOL bOwn = FALSE;
  // Looks for the released button in the screen's own list by address; with no button, or one from
  // elsewhere, bOwn stays FALSE.
  for (INT_PTR i = 0; button && i < own.GetSize() && !bOwn; ++i) bOwn = SkinButtonAt(own, i) == button;
  CommitPressedButton(*this, button, bOwn);
}

// ---------------------------------------------------------------- commands

void CTimeSetDlg::SetClock(unsigned fields) {
  SYSTEMTIME t;
  // Reads the clock afresh so that fields not named keep running: a minute step does not put the
  // seconds back to those read on opening.
  GetLocalTime(&t);
  if (fields & (1u << kYear)) t.wYear = static_cast<WORD>(m_nYear);
  if (fields & (1u << kMonth)) t.wMonth = static_cast<WORD>(m_nMonth);
  if (fields & (1u << kDay)) t.wDay = static_cast<WORD>(m_nDay);
  if (fields & (1u << kHour)) t.wHour = static_cast<WORD>(m_nHour);
  if (fields & (1u << kMinute)) t.wMinute = static_cast<WORD>(m_nMinute);
  if (fields & (1u << kSecond)) t.wSecond = static_cast<WORD>(m_nSecond);
  SetLocalTime(&t);
}

// From 31 January a step to February 2023 gives 28, and the step on to March keeps 28, as the
// former day is not remembered.
void CTimeSetDlg::ClampDayToMonth() { m_nDay = ClampDay(m_nYear, m_nMonth, m_nDay); }

// The clock takes no year before 1601, the field shows four digits: the year stops at both ends.
// The month wraps round the year; the day stays within the new month.
void CTimeSetDlg::StepYearOrMonth(Field field, int delta) {
  if (field == kYear) {
    const int year = m_nYear + delta;
    // At either limit nothing changes, is redrawn or is written.
    if (year < kFirstClockYear || year > kLastFieldYear) return;
    m_nYear = year;
  } else {
    // The year is not carried: December up gives January of the same year.
    m_nMonth = Wrapped(m_nMonth, delta, 1, 12);
  }
  ClampDayToMonth();
  DrawField(field);
  DrawField(kDay);
  // The day goes with the year or month, since the clock refuses a date such as 31 April. A month
  // step gives the mask 2 | 4 = 6.
  SetClock(1u << field | 1u << kDay);
}

// The day wraps round its month; the hour, minute and second round theirs.
void CTimeSetDlg::StepWithin(Field field, int delta) {
  // A reference, so the step below changes the member itself.
  int& value = field == kDay ? m_nDay : field == kHour ? m_nHour : field == kMinute ? m_nMinute : m_nSecond;
  const int first = field == kDay ? 1 : 0;
  const int last = field == kDay ? MonthDays(m_nYear, m_nMonth) : field == kHour ? 23 : 59;
  // Nothing carries into the next field: minute 59 up gives 0 and leaves the hour as it was.
  value = Wrapped(value, delta, first, last);
  // An hour step can cross noon, 11 to 12, and must then move the light from am to pm.
  if (field == kHour) DrawIndicators();
  DrawField(field);
  SetClock(1u << field);
}

void CTimeSetDlg::OnYearUp() { StepYearOrMonth(kYear, 1); }
void CTimeSetDlg::OnYearDown() { StepYearOrMonth(kYear, -1); }
void CTimeSetDlg::OnMonthUp() { StepYearOrMonth(kMonth, 1); }
void CTimeSetDlg::OnMonthDown() { StepYearOrMonth(kMonth, -1); }
void CTimeSetDlg::OnDayUp() { StepWithin(kDay, 1); }
void CTimeSetDlg::OnDayDown() { StepWithin(kDay, -1); }
void CTimeSetDlg::OnHourUp() { StepWithin(kHour, 1); }
void CTimeSetDlg::OnHourDown() { StepWithin(kHour, -1); }
void CTimeSetDlg::OnMinuteUp() { StepWithin(kMinute, 1); }
void CTimeSetDlg::OnMinuteDown() { StepWithin(kMinute, -1); }
void CTimeSetDlg::OnSecondUp() { StepWithin(kSecond, 1); }
void CTimeSetDlg::OnSecondDown() { StepWithin(kSecond, -1); }

void CTimeSetDlg::On12Hour() {
  m_b12Hour = TRUE;
  g_b12Hour = 1;
  // Needed even if the form was already chosen, because releasing the button erased its rectangle
  // to the bare panel.
  DrawIndicators();
  DrawField(kHour);
}

// Changes only how the hour is shown; the clock is not written.
void CTimeSetDlg::On24Hour() {
  m_b12Hour = FALSE;
  g_b12Hour = 0;
  DrawIndicators();
  DrawField(kHour);
}

void CTimeSetDlg::OnBtnOk() {
  ::SendMessageW(HWND_BROADCAST, WM_USER_TIMESET, 0, 0);
  SYSTEMTIME t;
  // Supplies the current second, as only year to minute are replaced below; the clock itself was
  // already set by each step.
  GetLocalTime(&t);
  t.wYear = static_cast<WORD>(m_nYear);
  t.wMonth = static_cast<WORD>(m_nMonth);
  t.wDay = static_cast<WORD>(m_nDay);
  t.wHour = static_cast<WORD>(m_nHour);
  t.wMinute = static_cast<WORD>(m_nMinute);
  SendTimeToMcu(COM_CPU_TO_MCU_TIME, t);
  // Ends the modal screen last, after the windows and the MCU have been told.
  OnOK();
}
