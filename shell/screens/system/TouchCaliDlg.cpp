#include "TouchCaliDlg.h"

#include <language.h>
#include <touch.h>
#include "TouchCalibration.h"
#include "shell/core/base/McuKeys.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/messages/ShellMessages.h"

#include <memory>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// The first cross is drawn larger than the other four.
int ArmX(int target) { return target == 0 ? 14 : 15; }
int ArmY(int target) { return target == 0 ? 20 : 18; }

RECT CrossRect(int target) {
  const int x = g_anCaliScreenX[target];
  const int y = g_anCaliScreenY[target];
  return RECT{x - ArmX(target), y - ArmY(target), x + ArmX(target) + 1, y + ArmY(target) + 1};
}

// The calibration's texts take the Chinese face whatever the language: the panel is calibrated
// before anyone has chosen one.
void CreateCaliFont(CFont& font) {
  LOGFONTW lf = {};
  lf.lfHeight = 30;
  lf.lfWeight = 600;
  lf.lfCharSet = 134;  // GB2312
  lstrcpynW(lf.lfFaceName, u"幼圆", LF_FACESIZE);
  font.CreateFontIndirect(&lf);
}

std::unique_ptr<WCHAR[]> CaliText(const char* key) {
  return std::unique_ptr<WCHAR[]>(GetLanCharacter("touchcali", key));
}

}  // namespace

BEGIN_MESSAGE_MAP(CTouchCaliDlg, CDialog)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_TIMER()
END_MESSAGE_MAP()

CTouchCaliDlg::CTouchCaliDlg(int nMode, CWnd* pParent) : CDialog(IDD_TOUCHCALI, pParent), m_nMode(nMode) {
  OutputDebugStringW(u"---------------------TOUCH ++++++++++\r\n");
  BeginCalibrationRun(g_TouchCali);
}

BOOL CTouchCaliDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowPos(&CWnd::wndTopMost, 0, 0, 800, 480, SWP_SHOWWINDOW);
  return TRUE;
}

LRESULT CTouchCaliDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Leaving the mode or reverse gear ends the calibration where it stands, nothing saved.
  if (message == WM_USER_HIDEWINDOW || message == WM_USER_BACKSIGHT) End();
  return CDialog::WindowProc(message, wParam, lParam);
}

void CTouchCaliDlg::End() {
  StopSampling();
  OnOK();
}

void CTouchCaliDlg::DrawCross(CDC& dc, int target) {
  const int x = g_anCaliScreenX[target];
  const int y = g_anCaliScreenY[target];
  CPen pen(PS_SOLID, 1, kWhite);
  CPen* oldPen = dc.SelectObject(&pen);
  dc.MoveTo(x - ArmX(target), y);
  dc.LineTo(x + ArmX(target) + 1, y);
  dc.MoveTo(x, y - ArmY(target));
  dc.LineTo(x, y + ArmY(target) + 1);
  dc.SelectObject(oldPen);
}

void CTouchCaliDlg::EraseCross(CDC& dc, int target) {
  const RECT r = CrossRect(target);
  dc.FillSolidRect(&r, RGB(0, 0, 0));
}

// Draws the first text at (x1, y1) and, when key2 is given, the second at (x2, y2), only when
// every text asked for exists.
void CTouchCaliDlg::DrawCaliText(CDC& dc, const char* key1, int x1, int y1, const char* key2, int x2, int y2) {
  const auto first = CaliText(key1);
  const auto second = key2 ? CaliText(key2) : nullptr;
  if (!first || (key2 && !second)) return;
  CFont font;
  CreateCaliFont(font);
  CFont* oldFont = dc.SelectObject(&font);
  dc.SetTextColor(kWhite);
  dc.SetBkMode(TRANSPARENT);
  dc.ExtTextOut(x1, y1, 0, nullptr, first.get(), lstrlenW(first.get()), nullptr);
  if (second) dc.ExtTextOut(x2, y2, 0, nullptr, second.get(), lstrlenW(second.get()), nullptr);
  dc.SelectObject(oldFont);
}

void CTouchCaliDlg::OnPaint() {
  CPaintDC dc(this);
  RECT client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, RGB(0, 0, 0));
  // A repaint shows the cross the user is asked to touch now, not the first one, so that a
  // point is never taken for a target other than the one on the screen.
  if (m_nTarget < TOUCH_CALI_POINTS) {
    DrawCross(dc, m_nTarget);
    DrawCaliText(dc, "touchtitle", 100, 50, "touchtip", 100, 90);
  } else {
    DrawCaliText(dc, "touched", 350, 200, nullptr, 0, 0);
  }
}

BOOL CTouchCaliDlg::OnEraseBkgnd(CDC*) { return FALSE; }

void CTouchCaliDlg::OnLButtonDown(UINT nFlags, CPoint point) {
  m_bFinished = FALSE;
  if (m_nTarget == TOUCH_CALI_POINTS) {
    SendSystemKey(MCU_KEY_HOME);
    m_nTarget = 0;
    OnOK();
    m_bFinished = TRUE;
    return;
  }
  if (!m_bSampling) StartSampling();
  Default();
}

void CTouchCaliDlg::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_bFinished && m_nTarget == 0) SendSystemKey(MCU_KEY_HOME);
  Default();
}

// The driver is polled from a timer, so the screen keeps answering (the leave message, reverse
// gear) while the user holds the pen on the cross.
void CTouchCaliDlg::StartSampling() {
  BeginCalibrationPoint(g_TouchCali);
  m_bSampling = TRUE;
  SetTimer(TOUCHCALI_TIMER_POLL, TOUCH_CALI_POLL_MS, nullptr);
}

void CTouchCaliDlg::StopSampling() {
  if (m_bSampling) KillTimer(TOUCHCALI_TIMER_POLL);
  m_bSampling = FALSE;
}

void CTouchCaliDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != TOUCHCALI_TIMER_POLL || !m_bSampling) return;
  DWORD flags = 0;
  INT x = 0, y = 0;
  TouchPanelReadCalibrationDrvierPoint(&flags, &x, &y);
  switch (PollCalibrationPoint(g_TouchCali, flags, x, y)) {
    case CaliPoll::Sampling: return;
    case CaliPoll::GaveUp:
      StopSampling();  // the cross stays; the user presses again
      return;
    case CaliPoll::Steady:
      StopSampling();
      if (TakeCalibrationPoint(g_TouchCali, m_nTarget, m_nMode)) MoveToNextTarget();
      return;
  }
}

void CTouchCaliDlg::MoveToNextTarget() {
  CClientDC dc(this);
  EraseCross(dc, m_nTarget);
  ++m_nTarget;
  if (m_nTarget < TOUCH_CALI_POINTS) {
    DrawCross(dc, m_nTarget);
    return;
  }
  DrawCaliText(dc, "touched", 350, 200, nullptr, 0, 0);
  SaveCalibration(g_TouchCali);
}
