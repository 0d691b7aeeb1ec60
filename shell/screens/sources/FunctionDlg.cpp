#include "FunctionDlg.h"

#include <common.h>
#include "shell/core/base/McuAudio.h"
#include "shell/core/base/McuKeys.h"
#include "shell/core/base/ShellState.h"
#include "shell/core/base/skin_records.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/common/ButtonFire.h"
#include "shell/screens/common/SlideIn.h"
#include "skin/screen_state.h"
#include "skin/skin_bitmaps.h"

#include <algorithm>
#include <cstdlib>

namespace {

enum SliderIndex { kToneB, kToneA, kVolume, kBalance, kFader };

// A slider's track, range and key, where its value is kept, and where its level shows: the sign
// (or the tens digit) at sign, the digit at x 715, both erased with cell.
struct SliderPlace {
  RECT track;
  int range;
  BYTE key;
  int setting;  // index in g_McuSettings; -1: the volume, g_nVolume
  POINT sign;
  RECT cell;
};
constexpr SliderPlace kSliders[FUNCTION_SLIDER_COUNT] = {
    {{335, 180, 628, 200}, 140, 2, MCU_SETTING_TONE_B, {700, 176}, {700, 176, 730, 197}},
    {{335, 108, 628, 128}, 140, 3, MCU_SETTING_TONE_A, {700, 100}, {700, 100, 730, 121}},
    {{335, 252, 628, 272}, 400, 8, -1, {700, 252}, {700, 252, 730, 273}},
    {{335, 327, 628, 347}, 140, 17, MCU_SETTING_BALANCE, {692, 325}, {692, 325, 730, 347}},
    {{335, 399, 628, 419}, 140, 18, MCU_SETTING_FADER, {692, 397}, {692, 397, 730, 419}},
};
constexpr int kThumbWidth = 19;
constexpr int kDigitX = 715;
constexpr int kLevelMiddle = 7;
constexpr int kPositionsPerValue = 10;

constexpr POINT kPanelAt{38, 75};
constexpr int kOpaque = 255;
constexpr SlideInBand kFunctionSlideIn{{0, 70, 800, 470}, 10, 800};

constexpr UINT_PTR TIMER_AUTO_CLOSE = 10;
constexpr UINT TIMER_AUTO_CLOSE_MS = 5000;
constexpr BYTE kKeyEqPreset = 1;
constexpr DWORD kEqExitPauseMs = 200;

int ValueMax(int i) { return i == kVolume ? MAX_VOLUME : MCU_TONE_MAX; }

// The MCU's numbers index digit pictures and place thumbs: one out of range is taken to the
// nearest end.
int SharedValue(int i) {
  const int raw = kSliders[i].setting < 0 ? g_nVolume : g_McuSettings[kSliders[i].setting];
  return std::clamp(raw, 0, ValueMax(i));
}

void StoreSharedValue(int i, int value) {
  if (kSliders[i].setting < 0)
    StoreVolume(value);
  else
    g_McuSettings[kSliders[i].setting] = static_cast<BYTE>(value);
}

void Trace(LPCWSTR text) { OutputDebugStringW(text); }

}  // namespace

BEGIN_MESSAGE_MAP(CFunctionDlg, CCeBasicDlg)
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_ACTIVATE()
ON_COMMAND(IDC_TITLE_TOP, &CFunctionDlg::OnBtnOK)
ON_COMMAND(IDC_FUNCTION_OK, &CFunctionDlg::OnBtnOK)
ON_COMMAND(IDC_TITLE_BACK, &CFunctionDlg::OnBtnBack)
ON_COMMAND(IDC_FUNCTION_EQ1, &CFunctionDlg::OnBtnEq1)
ON_COMMAND(IDC_FUNCTION_EQ2, &CFunctionDlg::OnBtnEq2)
ON_COMMAND(IDC_FUNCTION_EQ3, &CFunctionDlg::OnBtnEq3)
ON_COMMAND(IDC_FUNCTION_EQ4, &CFunctionDlg::OnBtnEq4)
ON_COMMAND(IDC_FUNCTION_EQOFF, &CFunctionDlg::OnBtnEqOff)
END_MESSAGE_MAP()

CFunctionDlg::CFunctionDlg(CWnd* pParent, BOOL bAutoClose, int nReturn)
    : CCeBasicDlg(pParent, IDD_FUNCTION, "function", g_pFunctionSkin ? g_pFunctionSkin->m_szTop : nullptr),
      m_bAutoClose(bAutoClose),
      m_nEqLevel(g_McuSettings[MCU_SETTING_EQ]),
      m_nReturn(nReturn) {
  for (int i = 0; i < FUNCTION_SLIDER_COUNT; ++i) m_nValue[i] = SharedValue(i);
}

CFunctionDlg::~CFunctionDlg() { ReleaseImages(); }

// ---------------------------------------------------------------- life

BOOL CFunctionDlg::OnInitDialog() {
  CCeBasicDlg::OnInitDialog();
  if (const CFunctionSkin* skin = g_pFunctionSkin) {
    for (INT_PTR i = 0; i < ButtonCount() && i < FUNCTION_PRESET_COUNT; ++i)
      m_hBtnDnBmp[i] = LoadSkinBitmap(Button(i)->szDnBmpPath);
    m_hBg = LoadSkinBitmap(skin->m_szBackground);
    m_hTrack = LoadSkinBitmap(skin->m_szSliderBg);
    m_hFill = LoadSkinBitmap(skin->m_szSliderBg1);
    m_hThumb = LoadSkinBitmap(skin->m_szSliderThumb);
    LoadSkinBitmaps(m_hDigit, skin->m_aszNum);
    m_hPlus = LoadSkinBitmap(skin->m_szPlus);
    m_hSub = LoadSkinBitmap(skin->m_szSub);
    m_hFront = LoadSkinBitmap(skin->m_szFront);
    m_hRear = LoadSkinBitmap(skin->m_szRear);
    m_hLeft = LoadSkinBitmap(skin->m_szLeft);
    m_hRight = LoadSkinBitmap(skin->m_szRight);
  }
  DrawPanel();
  // The preset in use is marked from the start, not only once the MCU reports a change of it.
  HighlightPreset(m_nEqLevel);
  if (m_bAutoClose) SetTimer(TIMER_AUTO_CLOSE, TIMER_AUTO_CLOSE_MS);
  Trace(u"----------------------------创建窗口 function \r\n");
  return TRUE;
}

INT_PTR CFunctionDlg::DoModal() {
  m_bModal = TRUE;
  const INT_PTR result = CCeBasicDlg::DoModal();
  m_bModal = FALSE;
  return result;
}

void CFunctionDlg::OnDestroy() {
  Trace(u"----------------------------销毁 function \r\n");
  CCeBasicDlg::OnDestroy();
}

void CFunctionDlg::ReleaseImages() {
  for (auto& slider : m_pSlider) slider.reset();
  DeleteSkinBitmaps(m_hBtnDnBmp);
  DeleteSkinBitmaps(m_hDigit);
  for (HBITMAP* image :
       {&m_hBg, &m_hTrack, &m_hFill, &m_hThumb, &m_hPlus, &m_hSub, &m_hFront, &m_hRear, &m_hLeft, &m_hRight})
    DeleteSkinBitmap(*image);
  m_back.Release();
}

void CFunctionDlg::SetCloseMode(int nReturn, BOOL bAutoClose) {
  m_nReturn = nReturn;
  m_bAutoClose = bAutoClose;
  KillTimer(TIMER_AUTO_CLOSE);
  if (m_bAutoClose) SetTimer(TIMER_AUTO_CLOSE, TIMER_AUTO_CLOSE_MS);
}

void CFunctionDlg::HideIfNotReturn() {
  if (m_nReturn == 0) SendMessage(WM_USER_HIDEWINDOW);
}

void CFunctionDlg::RestartAutoClose() {
  if (m_bAutoClose) SetTimer(TIMER_AUTO_CLOSE, TIMER_AUTO_CLOSE_MS);
}

// A page run modally would otherwise stay in its loop, hidden, and its opener with it.
void CFunctionDlg::Hide() {
  ShowWindow(SW_HIDE);
  m_bReady = FALSE;
  if (m_bModal) EndDialog(IDOK);
}

// The source takes the audio back: the title bars show the volume the page leaves, the MCU
// hears that the page is gone, and the main window brings the phone back in its modes.
void CFunctionDlg::GiveAudioBack() {
  ::PostMessageW(HWND_BROADCAST, WM_USER_VOLUME, static_cast<WPARAM>(g_bMute), g_nVolume);
  const BYTE leave = 0;
  SendToMcu(1, COM_CPU_TO_MCU_EQEXIT, &leave);
  ::PostMessageW(HWND_BROADCAST, WM_USER_EQCLOSED, 0, 0);
}

void CFunctionDlg::OnBtnOK() {
  if (m_bAutoClose) KillTimer(TIMER_AUTO_CLOSE);
  if (m_nReturn == 0) {
    Hide();
    GiveAudioBack();
  } else {
    ::PostMessageW(HWND_BROADCAST, WM_USER_VOLUME, static_cast<WPARAM>(g_bMute), g_nVolume);
    OnBtnHome();
  }
}

void CFunctionDlg::OnBtnBack() {
  if (IsWindowVisible()) {
    Hide();
    GiveAudioBack();
  }
  Trace(u"----------------------------CFunctionDlg::OnBtnBack() \r\n");
}

void CFunctionDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == TIMER_AUTO_CLOSE) {
    KillTimer(TIMER_AUTO_CLOSE);
    OnBtnBack();
  }
  CCeBasicDlg::OnTimer(nIDEvent);
}

// ---------------------------------------------------------------- messages

LRESULT CFunctionDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_USER_HIDEWINDOW:
    case WM_USER_CLOSEPOPUP: OnLeave(); break;
    case WM_USER_SKINCHANGE: OnSkinChange(); break;
    case WM_USER_VOLUME: OnVolume(); break;
    case WM_USER_EQEXIT:
      if (IsWindowVisible()) {
        const BYTE leave = 0;
        SendToMcu(1, COM_CPU_TO_MCU_EQEXIT, &leave);
        Sleep(kEqExitPauseMs);
      }
      break;
    case WM_MCU_AUDIO:
      // Another program's copy crosses without its pointer.
      if (IsWindowVisible() && wParam) OnMcuAudio(reinterpret_cast<const BYTE*>(wParam), lParam);
      break;
    case WM_USER_CLOCKTICK:
      if (IsWindowVisible()) DrawClock();
      break;
    default: break;
  }
  return CCeBasicDlg::WindowProc(message, wParam, lParam);
}

void CFunctionDlg::OnLeave() {
  if (m_bAutoClose) KillTimer(TIMER_AUTO_CLOSE);
  if (IsWindowVisible()) {
    ::PostMessageW(HWND_BROADCAST, WM_USER_EQCLOSED, 0, 0);
    Hide();
  }
  m_bReady = FALSE;
}

void CFunctionDlg::OnMcuAudio(const BYTE* data, LPARAM count) {
  if (!StoreMcuAudio(data, count) || data[0] != 0x81) return;
  for (int i = 0; i < FUNCTION_SLIDER_COUNT; ++i) {
    const int value = SharedValue(i);
    if (m_pSlider[i] && value != m_nValue[i]) MoveSlider(i, value);
  }
  if (data[1] == m_nEqLevel) return;
  m_nEqLevel = data[1];
  WCHAR trace[64];
  wsprintfW(trace, u"----------m_funcLevel :%d------------- \r\n", m_nEqLevel);
  Trace(trace);
  for (INT_PTR i = 0; i < ButtonCount(); ++i) {
    m_back.Erase(*this, Button(i)->rc);
    UpdateRect(&Button(i)->rc);
  }
  HighlightPreset(m_nEqLevel);
}

// The MCU's volume, told by the main window. A drag of the volume slider sends values whose echoes
// come back here, each behind the finger by then: while the finger holds the thumb it stays where
// the finger took it, and otherwise it moves only for a value that differs from the one it shows.
void CFunctionDlg::OnVolume() {
  if (m_bAutoClose && IsWindowVisible()) RestartAutoClose();
  const int volume = SharedValue(kVolume);
  if (!m_pSlider[kVolume]) return;
  if (volume != m_nValue[kVolume] && !m_pSlider[kVolume]->IsPressed()) MoveSlider(kVolume, volume);
  DrawVolume();
}

// The sliders, levels and highlight are drawn again over the new wallpaper, as they stood.
void CFunctionDlg::OnSkinChange() {
  ReloadWallpaper();
  BuildMemDC();
  DrawPanel();
  m_rcSelected = RECT{};
  HighlightPreset(m_nEqLevel);
  for (int i = 0; i < FUNCTION_SLIDER_COUNT; ++i) {
    if (!m_pSlider[i]) continue;
    m_pSlider[i]->Draw(nullptr, &m_dcMem, &m_back.Dc(), 0, 0);
    DrawLevel(i);
  }
  if (m_bVolumeShown) DrawVolume();
  Invalidate(FALSE);
}

void CFunctionDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CCeBasicDlg::OnActivate(nState, pWndOther, bMinimized);
  m_bSlideIn = nState == WA_ACTIVE;
}

void CFunctionDlg::OnPaint() {
  CPaintDC dc(this);
  if (!m_dcMem.GetSafeHdc()) return;
  if (m_bSlideIn) {
    const DWORD start = GetTickCount();
    SlideIn(*this, dc, kFunctionSlideIn);
    WCHAR trace[48];
    wsprintfW(trace, u"OnPaint time:%d\r\n ", static_cast<int>(GetTickCount() - start));
    Trace(trace);
    CreateSliders();
    SendSystemKey(MCU_KEY_AUDIO);
    m_bSlideIn = FALSE;
  } else {
    RECT client;
    GetClientRect(&client);
    dc.BitBlt(0, 0, client.right, client.bottom, &m_dcMem, 0, 0, SRCCOPY);
  }
  m_bReady = TRUE;
}

// ---------------------------------------------------------------- drawing

void CFunctionDlg::DrawImage(HBITMAP image, int x, int y) {
  if (image) DrawTransBmp(m_dcMem, nullptr, image, x, y, kOpaque);
}

void CFunctionDlg::DrawPanel() {
  DrawImage(m_hBg, kPanelAt.x, kPanelAt.y);
  m_back.Rebuild(*this);
  if (m_hBg) DrawTransBmp(m_back.Dc(), nullptr, m_hBg, kPanelAt.x, kPanelAt.y, kOpaque);
}

// Each showing makes the sliders anew from the values that stand now: the shared state may have
// changed while the page was hidden (a factory reset, the volume from the wheel).
void CFunctionDlg::CreateSliders() {
  CClientDC window(this);
  for (int i = 0; i < FUNCTION_SLIDER_COUNT; ++i) {
    const RECT& t = kSliders[i].track;
    m_pSlider[i] = std::make_unique<CSkinSlider>();
    m_pSlider[i]->Init(t.left, t.top, t.right, t.bottom, t.left, t.top, t.left + kThumbWidth, t.bottom, m_hThumb,
                       m_hFill, m_hTrack);
    m_pSlider[i]->SetMax(kSliders[i].range);
    m_nValue[i] = SharedValue(i);
    m_pSlider[i]->SetPos(m_nValue[i] * kPositionsPerValue);
    m_pSlider[i]->Draw(&window, &m_dcMem, &m_back.Dc(), 0, 0);
    DrawLevel(i);
  }
}

void CFunctionDlg::DrawSlider(int i) {
  CClientDC window(this);
  m_pSlider[i]->Draw(&window, &m_dcMem, &m_back.Dc(), 0, 0);
  InvalidateRect(&kSliders[i].track, FALSE);
}

void CFunctionDlg::DrawLevel(int i) {
  const SliderPlace& place = kSliders[i];
  m_back.Erase(*this, place.cell);
  const int value = std::clamp(m_nValue[i], 0, ValueMax(i));
  if (i == kVolume) {
    if (value != 0) DrawImage(m_hDigit[value / 10], place.sign.x, place.sign.y);
    DrawImage(m_hDigit[value % 10], kDigitX, place.sign.y);
  } else {
    const int level = value - kLevelMiddle;
    HBITMAP positive = i == kBalance ? m_hRight : i == kFader ? m_hFront : m_hPlus;
    HBITMAP negative = i == kBalance ? m_hLeft : i == kFader ? m_hRear : m_hSub;
    if (level >= 1)
      DrawImage(positive, place.sign.x, place.sign.y);
    else if (level < 0)
      DrawImage(negative, place.sign.x, place.sign.y);
    DrawImage(m_hDigit[std::abs(level)], kDigitX, place.sign.y);
  }
  InvalidateRect(&place.cell, FALSE);
}

void CFunctionDlg::MoveSlider(int i, int value) {
  m_nValue[i] = value;
  m_pSlider[i]->SetPos(value * kPositionsPerValue);
  DrawSlider(i);
  DrawLevel(i);
}

// What the finger did to slider i: drawn, its value shown, sent and kept, on every step.
void CFunctionDlg::ShowSliderValue(int i) {
  DrawSlider(i);
  m_nValue[i] = m_pSlider[i]->GetPos() / kPositionsPerValue;
  DrawLevel(i);
  SendSliderValue(i);
}

void CFunctionDlg::SendSliderValue(int i) {
  m_KeyFrame[1] = kSliders[i].key;
  m_KeyFrame[2] = static_cast<BYTE>(m_nValue[i]);
  SendToMcu(3, COM_CPU_TO_MCU_KEY, m_KeyFrame);
  StoreSharedValue(i, m_nValue[i]);
}

// Presets 1..4 are the list's first four buttons, off the fifth.
void CFunctionDlg::HighlightPreset(int level) {
  const INT_PTR entry = level >= 1 && level <= 4 ? level - 1 : level == 0 ? 4 : -1;
  if (entry < 0 || entry >= ButtonCount() || entry >= FUNCTION_PRESET_COUNT || !m_hBtnDnBmp[entry]) {
    m_rcSelected = RECT{};
    return;
  }
  const RECT& rc = Button(entry)->rc;
  DrawImage(m_hBtnDnBmp[entry], rc.left, rc.top);
  UpdateRect(&rc);
  m_rcSelected = rc;
}

void CFunctionDlg::ClearPresetHighlight() {
  if (IsRectEmpty(&m_rcSelected)) return;
  m_back.Erase(*this, m_rcSelected);
  UpdateRect(&m_rcSelected);
  m_rcSelected = RECT{};
}

void CFunctionDlg::SetEqLevel(int level) {
  m_nEqLevel = level;
  m_KeyFrame[1] = kKeyEqPreset;
  m_KeyFrame[2] = static_cast<BYTE>(level);
  SendToMcu(3, COM_CPU_TO_MCU_KEY, m_KeyFrame);
  g_McuSettings[MCU_SETTING_EQ] = static_cast<BYTE>(level);
}

// ---------------------------------------------------------------- touch

INT_PTR CFunctionDlg::ButtonCount() const { return g_pFunctionSkin ? g_pFunctionSkin->m_lstButtons.GetSize() : 0; }

SkinButton* CFunctionDlg::Button(INT_PTR i) const { return SkinButtonAt(g_pFunctionSkin->m_lstButtons, i); }

void CFunctionDlg::OnLButtonDown(UINT nFlags, CPoint pt) {
  if (g_bBacksight || !m_bReady) return;
  CCeBasicDlg::OnLButtonDown(nFlags, pt);
  RestartAutoClose();
  for (int i = 0; i < FUNCTION_SLIDER_COUNT; ++i) {
    if (m_pSlider[i] && m_pSlider[i]->OnMouse(SLIDER_PRESS, pt.x, pt.y)) {
      ShowSliderValue(i);
      return;
    }
  }
  INT_PTR hit = -1;
  for (INT_PTR i = 0; i < ButtonCount() && hit < 0; ++i)
    if (PtInRect(&Button(i)->rc, pt)) hit = i;
  if (hit >= 0) {
    SkinButton* button = Button(hit);
    button->bPressed = 1;
    m_bReleasing = TRUE;
    m_bUpHandled = TRUE;
    // Only a preset takes the highlight: the page's other buttons close it, and the preset in use
    // must still be marked when it shows again.
    if (hit < FUNCTION_PRESET_COUNT && !EqualRect(&button->rc, &m_rcSelected)) {
      ClearPresetHighlight();
      m_rcSelected = button->rc;
      DrawImage(m_hBtnDnBmp[hit], button->rc.left, button->rc.top);
      UpdateRect(&button->rc);
    }
  }
  // Every button of the page fires on the press.
  CCeBasicDlg::OnLButtonUp(nFlags, pt);
  Fire();
}

void CFunctionDlg::OnMouseMove(UINT nFlags, CPoint pt) {
  RestartAutoClose();
  if (!m_bReady) return;
  for (int i = 0; i < FUNCTION_SLIDER_COUNT; ++i) {
    if (m_pSlider[i] && m_pSlider[i]->IsPressed()) {
      m_pSlider[i]->OnMouse(SLIDER_MOVE, pt.x, pt.y);
      ShowSliderValue(i);
      return;
    }
  }
}

void CFunctionDlg::OnLButtonUp(UINT, CPoint pt) {
  if (!m_bReady) return;
  for (auto& slider : m_pSlider) {
    if (slider && slider->IsPressed()) {
      slider->OnMouse(SLIDER_RELEASE, pt.x, pt.y);
      return;
    }
  }
}

// A title button first, else the page's own: synchronously, as the page's buttons have always
// fired.
void CFunctionDlg::Fire() {
  SkinButton* button = TakeReleasedTitleButton();
  if (!button && g_pFunctionSkin) button = TakePressedButton(g_pFunctionSkin->m_lstButtons, ButtonCount());
  if (!button) return;
  Beep();
  SendMessage(WM_COMMAND, static_cast<WPARAM>(button->nID));
}
