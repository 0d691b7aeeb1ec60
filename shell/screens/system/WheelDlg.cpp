/*
 * Runs the learning screen from a skin button list whose index ties everything together: index 2
 * is the first function, with command ID 10952 and MCU code 10. Drawing goes into m_dcMem, a cell
 * is wiped from m_back before its new look is drawn, and OnPaint copies the result or slides it
 * in. Touches pick functions and send key frames. The MCU's answers reach WindowProc as tips, a
 * learned list or a cleared code, and update g_WheelFunctions, which outlives the window.
 */
#include "WheelDlg.h"

#include <common.h>
#include <language.h>
#include "shell/core/base/skin_records.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/common/ButtonFire.h"
#include "shell/screens/common/SlideIn.h"
#include "skin/screen_state.h"
#include "skin/skin_bitmaps.h"

#include <algorithm>
#include <memory>

namespace {

// Ordered by button, not by code: position 0 belongs to list index 2, and position 6, code 17, to
// index 8. Both lookups below use this table, so its order must match the skin's function buttons.
constexpr BYTE kFunctionCodes[WHEEL_FUNCTIONS] = {10, 3, 1, 2, 7, 6, 17, 16, 8, 9, 19, 18};
constexpr BYTE kLearnStart = 0x0B;
constexpr BYTE kLearnStop = 0x0C;
constexpr BYTE kNoFunction = 255;
constexpr BYTE kWheelMode = 16;

enum { kUp, kDown, kSelected };

constexpr POINT kPanelAt{38, 80};
constexpr int kPanelLevel = 230;
constexpr RECT kFunctionBand{0, 244, 800, 416};
constexpr RECT kTipBand{50, 115, 750, 148};
constexpr SlideInBand kWheelSlideIn{{10, 80, 790, 470}, 10, 800};

enum WheelReport { kLearnedList = 4, kCleared = 5, kLastTip = 3 };

// Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives 32.
DWORD Elapsed(DWORD since) { return GetTickCount() - since; }

// The format must take exactly one int, and the finished text must fit into 96 characters.
void TraceNumber(const char16_t* format, int n) {
  WCHAR trace[96];
  wsprintfW(trace, format, n);
  OutputDebugStringW(trace);
}

}  // namespace

// Each nID less IDC_WHEEL_START is the button's list index (10952 - 10950 = 2). ShowTip finds the
// picked function by that difference.
WheelFunction g_WheelFunctions[WHEEL_FUNCTIONS] = {{10952, FALSE}, {10953, FALSE}, {10954, FALSE}, {10955, FALSE},
                                                   {10956, FALSE}, {10957, FALSE}, {10958, FALSE}, {10959, FALSE},
                                                   {10960, FALSE}, {10961, FALSE}, {10962, FALSE}, {10963, FALSE}};

BYTE WheelFunctionCode(int index) {
  const int f = index - WHEEL_FIRST_FUNCTION;
  return f >= 0 && f < WHEEL_FUNCTIONS ? kFunctionCodes[f] : 0;
}

int WheelFunctionIndex(int code) {
  // 0 is WheelFunctionCode's answer for "no function", so it must not lead back to a button.
  if (code == 0) return -1;
  const BYTE* found = std::find(std::begin(kFunctionCodes), std::end(kFunctionCodes), code);
  return found == std::end(kFunctionCodes) ? -1 : WHEEL_FIRST_FUNCTION + static_cast<int>(found - kFunctionCodes);
}

BEGIN_MESSAGE_MAP(CWheelDlg, CCeBasicDlg)
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_ACTIVATE()
ON_COMMAND(IDC_TITLE_TOP, &CWheelDlg::OnBtnHome)
ON_COMMAND(IDC_TITLE_BACK, &CWheelDlg::OnBtnHome)
ON_COMMAND(IDC_WHEEL_BACK, &CWheelDlg::OnBtnHome)
ON_COMMAND(IDC_WHEEL_START, &CWheelDlg::OnBtnStart)
ON_COMMAND(IDC_WHEEL_STOP, &CWheelDlg::OnBtnStop)
ON_COMMAND_RANGE(IDC_WHEEL_FUNCTION0, IDC_WHEEL_FUNCTION11, &CWheelDlg::OnBtnFunction)
END_MESSAGE_MAP()

CWheelDlg::CWheelDlg(CWnd* pParent)
    : CCeBasicDlg(pParent, IDD_WHEEL, "wheel", g_pWheelSkin ? g_pWheelSkin->m_szBg : nullptr) {}

// The screen keeps images for fifteen buttons; a skin that lists more has the others left out.
int CWheelDlg::ButtonCount() const {
  // Without a skin this is 0, so loops bounded by it never reach Button(), which needs the skin.
  return g_pWheelSkin ? static_cast<int>(std::min<INT_PTR>(g_pWheelSkin->m_lstButtons.GetSize(), WHEEL_BUTTONS)) : 0;
}

SkinButton* CWheelDlg::Button(int i) const { return SkinButtonAt(g_pWheelSkin->m_lstButtons, i); }

WheelFunction* CWheelDlg::FunctionAt(int i) const {
  return IsFunction(i) ? &g_WheelFunctions[i - WHEEL_FIRST_FUNCTION] : nullptr;
}

BOOL CWheelDlg::OnInitDialog() {
  CCeBasicDlg::OnInitDialog();
  // The images have to be loaded before the static layer is drawn from them.
  InitBmp();
  CreateOffScreenDC();
  const BYTE mode = kWheelMode;
  SendToMcu(1, COM_CPU_TO_MCU_MODE, &mode);
  return TRUE;
}

void CWheelDlg::InitBmp() {
  const DWORD start = GetTickCount();
  if (g_pWheelSkin) m_hPanel = LoadSkinBitmap(g_pWheelSkin->m_szTitle);
  for (int i = 0; i < ButtonCount(); ++i) {
    const SkinButton* b = Button(i);
    m_hBtnBmp3[i][kUp] = LoadSkinBitmap(b->szUpBmpPath);
    m_hBtnBmp3[i][kDown] = LoadSkinBitmap(b->szDnBmpPath);
    m_hBtnBmp3[i][kSelected] = LoadSkinBitmap(b->szSelBmpPath);
  }
  TraceNumber(u"InitBmp time:%d\r\n ", static_cast<int>(Elapsed(start)));
}

// The static layer: the panel, then every button, a learned function down.
void CWheelDlg::CreateOffScreenDC() {
  const DWORD start = GetTickCount();
  DrawTransBmp(m_dcMem, nullptr, m_hPanel, kPanelAt.x, kPanelAt.y, kPanelLevel);
  for (int i = 0; i < ButtonCount(); ++i) {
    const WheelFunction* f = FunctionAt(i);
    const RECT& rc = Button(i)->rc;
    DrawTransBmp(m_dcMem, nullptr, m_hBtnBmp3[i][f && f->bLearned ? kDown : kUp], rc.left, rc.top, 255);
  }
  // Cells can be erased before the first slide-in has rebuilt it.
  BuildBackground();
  TraceNumber(u"CreateOffScreenDC() time:%d\r\n ", static_cast<int>(Elapsed(start)));
}

void CWheelDlg::BuildBackground() {
  m_back.Rebuild(*this);
  // The panel has the same place and level as in m_dcMem, so an erased cell gets the panel back
  // rather than the bare background.
  DrawTransBmp(m_back.Dc(), nullptr, m_hPanel, kPanelAt.x, kPanelAt.y, kPanelLevel);
}

void CWheelDlg::DrawButtonImage(int i, int look) {
  const RECT& rc = Button(i)->rc;
  // The image is drawn with transparency; without the wipe the previous look could show through
  // it.
  m_back.Erase(*this, rc);
  DrawTransBmp(m_dcMem, nullptr, m_hBtnBmp3[i][look], rc.left, rc.top, 255);
}

// While m_bReleasing holds, a function outside learning gets the selected look and everything else
// goes up. Otherwise the look follows bPressed.
void CWheelDlg::DrawButton(int i) {
  if (m_bReleasing) {
    DrawButtonImage(i, IsFunction(i) && !m_bLearning ? kSelected : kUp);
  } else {
    DrawButtonImage(i, Button(i)->bPressed ? kDown : kUp);
  }
}

void CWheelDlg::RedrawFunctionButtons() {
  m_back.Erase(*this, kFunctionBand);
  // The last button is left out because it is back: with all fifteen, this covers indexes 2 to 13.
  // While learning, every function is drawn up whatever its flag says.
  for (int i = WHEEL_FIRST_FUNCTION; i < ButtonCount() - 1; ++i) {
    const WheelFunction* f = FunctionAt(i);
    DrawButtonImage(i, !m_bLearning && f && f->bLearned ? kDown : kUp);
  }
  InvalidateRect(&kFunctionBand, FALSE);
}

void CWheelDlg::SendWheelKey(BYTE key) {
  m_KeyFrame[1] = key;
  // Two of the three bytes go out: the key source, which stays fixed, and the key just stored.
  SendToMcu(2, COM_CPU_TO_MCU_KEY, m_KeyFrame);
}

void CWheelDlg::OnBtnHome() { CCeBasicDlg::OnBtnHome(); }

void CWheelDlg::OnBtnStart() {
  SendWheelKey(kLearnStart);
  // Must be set before the redraw, which picks the looks by it.
  m_bLearning = TRUE;
  RedrawFunctionButtons();
  for (WheelFunction& f : g_WheelFunctions) f.bLearned = FALSE;
}

void CWheelDlg::OnBtnStop() {
  SendWheelKey(kLearnStop);
  // With learning off, the redraw shows the functions learned so far down again.
  m_bLearning = FALSE;
  RedrawFunctionButtons();
}

// The ID gives the list index and that gives the code: 10954 is index 4, whose code is 1.
void CWheelDlg::OnBtnFunction(UINT nID) { SendWheelKey(WheelFunctionCode(static_cast<int>(nID) - IDC_WHEEL_START)); }

// Tip 3 also records the picked function as learned. That happens before the texts are fetched, so
// the flag is set even when a text is missing and nothing is drawn. 0 blanks the line; 1 to 3 show
// tips[n - 1].
void CWheelDlg::ShowTip(int n) {
  if (n < 0 || n > kLastTip) return;
  if (n == kLastTip) {
    m_bUsedMarked = TRUE;
    for (WheelFunction& f : g_WheelFunctions) {
      if (static_cast<int>(f.nID) - IDC_WHEEL_START != m_nSelected) continue;
      f.bLearned = TRUE;
      TraceNumber(u"-------------------bButtonUsed = %d\r\n", m_nSelected);
    }
  }
  const std::unique_ptr<WCHAR[]> tips[3] = {std::unique_ptr<WCHAR[]>(GetLanCharacter("wheel", "tip1")),
                                            std::unique_ptr<WCHAR[]>(GetLanCharacter("wheel", "tip2")),
                                            std::unique_ptr<WCHAR[]>(GetLanCharacter("wheel", "tip3"))};
  WCHAR trace[512];
  swprintf(trace, std::size(trace), u"sztip1:%s  sztip2:%s  sztip3:%s\r\n ", tips[0].get(), tips[1].get(),
           tips[2].get());
  OutputDebugStringW(trace);
  if (!tips[0] || !tips[1] || !tips[2]) return;
  m_back.Erase(*this, kTipBand);
  const WCHAR* text = n == 0 ? u" " : tips[n - 1].get();
  CFont* oldFont = m_dcMem.SelectObject(&g_fontName);
  m_dcMem.SetTextColor(RGB(255, 255, 255));
  m_dcMem.SetBkMode(TRANSPARENT);
  RECT band = kTipBand;
  m_dcMem.DrawText(text, -1, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  m_dcMem.SelectObject(oldFont);
  InvalidateRect(&kTipBand, FALSE);
}

// The MCU's list of learned functions: each shows down, and cannot be picked again until it is
// cleared.
void CWheelDlg::DrawLearnedKeys() {
  for (BYTE code : m_byLearned) {
    // Empty slots, 0 or 255, give -1 and are skipped. Flags are only set in this loop: a function
    // absent from the list keeps its state until a clear report or Start.
    const int i = code == kNoFunction ? -1 : WheelFunctionIndex(code);
    if (i < 0 || i >= ButtonCount()) continue;
    if (code >= 1 && code <= 10) {
      WCHAR trace[128];
      wsprintfW(trace, u"-----------------------------m_bWheelButton[i] = %d, bIndex = %d, bId = %d,\r\n ", code, i,
                Button(i)->nID);
      OutputDebugStringW(trace);
    }
    DrawButtonImage(i, kDown);
    FunctionAt(i)->bLearned = TRUE;
  }
  Invalidate(FALSE);
}

void CWheelDlg::OnKeyCleared(int code) {
  TraceNumber(u"---------------------bData = %d\r\n", code);
  const int i = WheelFunctionIndex(code);
  // Past this check the index is a function's, 2 to 13, so FunctionAt cannot return null.
  if (i < 0 || i >= ButtonCount()) return;
  DrawButtonImage(i, kUp);
  Invalidate(FALSE);
  FunctionAt(i)->bLearned = FALSE;
}

LRESULT CWheelDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_USER_HIDEWINDOW: ShowWindow(SW_HIDE); break;
    case WM_MCU_WHEEL: {
      const int sub = LOBYTE(wParam);
      TraceNumber(u"--------------------------comWheel = %d\r\n", sub);
      const BYTE* data = reinterpret_cast<const BYTE*>(lParam);
      if (sub == kLearnedList && data) {
        // The sender's buffer must hold twelve bytes. They are copied at once because the drawing
        // runs later, from the posted message, when lParam may no longer be valid.
        std::copy(data, data + WHEEL_FUNCTIONS, m_byLearned);
        PostMessage(WM_USER_WHEELREDRAW, 0, 0);
      } else if (sub == kCleared && data) {
        OnKeyCleared(data[0]);
      } else if (sub <= kLastTip) {
        ShowTip(sub);
      }
      break;
    }
    case WM_USER_WHEELREDRAW: DrawLearnedKeys(); break;
    case WM_USER_CLOCKTICK: DrawClock(); break;
    case WM_USER_VOLUME: DrawVolume(); break;
  }
  return CCeBasicDlg::WindowProc(message, wParam, lParam);
}

// Only WA_ACTIVE starts a slide-in. Activation by a click (WA_CLICKACTIVE) or losing activation
// clears the flag, and the next paint is a plain copy.
void CWheelDlg::OnActivate(UINT nState, CWnd*, BOOL) { m_bSlideIn = nState == WA_ACTIVE; }

void CWheelDlg::OnPaint() {
  CPaintDC dc(this);
  if (!m_bSlideIn) {
    RECT client;
    GetClientRect(&client);
    dc.BitBlt(0, 0, client.right, client.bottom, &m_dcMem, 0, 0, SRCCOPY);
    return;
  }
  const DWORD start = GetTickCount();
  SlideIn(*this, dc, kWheelSlideIn);
  TraceNumber(u"OnPaint time:%d\r\n ", static_cast<int>(Elapsed(start)));
  BuildBackground();
  m_bSlideIn = FALSE;
}

void CWheelDlg::OnLButtonDown(UINT nFlags, CPoint point) {
  // Until the screen has slid in, what lies under the finger is not yet on the screen.
  if (g_bBacksight || m_bSlideIn) return;
  CCeBasicDlg::OnLButtonDown(nFlags, point);
  for (int i = 0; i < ButtonCount(); ++i) {
    SkinButton* b = Button(i);
    if (!PtInRect(&b->rc, point) || b->bPressed) continue;
    // A function takes a press only while learning and only if not yet learned. Start, Stop and
    // back are not functions, so FunctionAt gives null and they pass.
    if (const WheelFunction* f = FunctionAt(i); f && (!m_bLearning || f->bLearned)) return;
    b->bPressed = 1;
    DrawButton(i);
    UpdateRect(&b->rc);
    return;
  }
}

// A button released under the finger keeps bPressed for FirePressedButton at the end. In learning,
// the new pick replaces m_nSelected, and the old one goes up unless tip 3 came for it. Example:
// pick 2, tip 3 arrives, pick 5: 2 stays down and the mark is used up. Pick 7 without a tip 3: 5
// goes up.
void CWheelDlg::OnLButtonUp(UINT nFlags, CPoint point) {
  CCeBasicDlg::OnLButtonUp(nFlags, point);
  bool skinDown = false;
  bool releasedOver = false;
  for (int i = 0; i < ButtonCount(); ++i) {
    SkinButton* b = Button(i);
    if (!b->bPressed) continue;
    skinDown = true;
    if (!PtInRect(&b->rc, point)) continue;
    releasedOver = true;
    if (!IsFunction(i)) {
      DrawButton(i);
      UpdateRect(&b->rc);
      m_bUpHandled = TRUE;
    } else if (m_bLearning) {
      if (m_nSelected > 0 && m_nSelected != i && m_nSelected < ButtonCount()) {
        // A function just learned keeps its down look; one only picked goes back up.
        if (m_bUsedMarked) {
          m_bUsedMarked = FALSE;
        } else {
          DrawButton(m_nSelected);
        }
      }
      m_bUpHandled = TRUE;
      Invalidate(FALSE);
      m_nSelected = i;
    }
  }
  // The finger slid off before lifting, so the buttons go up and lose bPressed before
  // FirePressedButton looks for one to fire.
  if (skinDown && !releasedOver) {
    for (int i = 0; i < ButtonCount(); ++i) {
      SkinButton* b = Button(i);
      if (!b->bPressed) continue;
      b->bPressed = 0;
      DrawButtonImage(i, kUp);
      UpdateRect(&b->rc);
    }
  }
  FirePressedButton();
}

void CWheelDlg::FirePressedButton() {
  // Read before the title button is taken, so that call cannot change the answer. A title button
  // goes first; the skin's own list is tried only when there is none.
  const BOOL bReleasing = m_bReleasing;
  const SkinButton* fired = TakeReleasedTitleButton();
  if (!fired && bReleasing && g_pWheelSkin) fired = TakePressedButton(g_pWheelSkin->m_lstButtons, ButtonCount());
  CommitPressedButton(*this, fired);
}

// Frees the images and the background copy. The learned flags are left alone, so the next instance
// draws those functions down from the start.
void CWheelDlg::OnDestroy() {
  DeleteSkinBitmap(m_hPanel);
  for (auto& images : m_hBtnBmp3) DeleteSkinBitmaps(images);
  m_back.Release();
  Default();
}
