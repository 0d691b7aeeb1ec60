/*
 * Lets the user mark one of six slots and write the logo it stands for to the boot-logo store. A
 * tap only changes m_nSelected and the mark; OnApply does the writing and, on success, brings
 * m_nApplied, the shared g_nLogoIndex and the settings file into line with it. The result picture
 * is drawn over the screen, and a timer then has DrawSelection redraw the marked state. Everything
 * is drawn into m_dcMem first and reaches the window through invalidation or UpdateRect.
 */
#include "LogoDlg.h"

#include <common.h>
#include "libs/ini/ini_file.h"
#include "shell/core/base/BootLogo.h"
#include "shell/core/base/shell_config.h"
#include "shell/core/base/skin_records.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/common/ButtonFire.h"
#include "shell/screens/common/ScreenButtons.h"
#include "skin/skin_bitmaps.h"

namespace {

// PtInRect leaves out the right and bottom edges, so x = 670 belongs to the sixth slot, not the
// fifth. A tap in a gap, such as x = 131, marks nothing.
constexpr RECT kSlots[LOGO_SLOT_COUNT] = {{0, 95, 130, 220},   {133, 95, 263, 220}, {270, 95, 400, 220},
                                          {405, 95, 535, 220}, {540, 95, 670, 220}, {670, 95, 800, 220}};
constexpr RECT kScreenArea{0, 80, 800, 480};
constexpr POINT kPanelAt{0, 70};
// The result picture, and the part of the panel put back before it is drawn.
constexpr RECT kTipArea{213, 146, 587, 334};
constexpr POINT kPanelRestoreAt{213, 216};
constexpr int kImageLevel = 255;
constexpr UINT_PTR TIMER_TIP = 1;
constexpr UINT TIMER_TIP_MS = 5000;

}  // namespace

// The remainder within a group is the slot: 20 % 17 = 3. Numbers 6 to 16 of a group lie in range
// but have no slot, so 16 gives -1, as do negative numbers and those from 51 up.
int LogoSlot(int nLogo) {
  if (nLogo < 0 || nLogo >= LOGO_GROUP_STRIDE * LOGO_GROUP_COUNT) return -1;
  const int slot = nLogo % LOGO_GROUP_STRIDE;
  return slot < LOGO_SLOT_COUNT ? slot : -1;
}

// Number 39 gives 39 / 17 = 2. A number without a slot, such as 10 or 100, gives group 0.
BYTE LogoGroup(int nLogo) { return LogoSlot(nLogo) < 0 ? 0 : static_cast<BYTE>(nLogo / LOGO_GROUP_STRIDE); }

BEGIN_MESSAGE_MAP(CLogoDlg, CCeBasicDlg)
ON_WM_DESTROY()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_TIMER()
ON_COMMAND(IDC_TITLE_TOP, &CLogoDlg::OnBtnOk)
ON_COMMAND(IDC_LOGO_NEXTGROUP, &CLogoDlg::OnNextGroup)
ON_COMMAND(IDC_LOGO_APPLY, &CLogoDlg::OnApply)
END_MESSAGE_MAP()

CLogoDlg::CLogoDlg(CWnd* pParent)
    : CCeBasicDlg(pParent, IDD_LOGO, "logo", g_pLogoSkin ? g_pLogoSkin->m_szTitle : nullptr),
      m_nSelected(g_nLogoIndex),
      m_nApplied(g_nLogoIndex),
      m_nGroup(LogoGroup(g_nLogoIndex)) {}

CLogoDlg::~CLogoDlg() { ReleaseImages(); }

BOOL CLogoDlg::OnInitDialog() {
  CCeBasicDlg::OnInitDialog();
  if (const CLogoSkin* skin = g_pLogoSkin) {
    m_hTip1Bmp = LoadSkinBitmap(skin->m_szTip1);
    m_hTip2Bmp = LoadSkinBitmap(skin->m_szTip2);
    m_hRectBmp = LoadSkinBitmap(skin->m_szRect);
    m_hPage1Bmp = LoadSkinBitmap(skin->m_szPage1);
    if (const INT_PTR count = skin->m_lstButtons.GetSize()) {
      // The last button's pictures serve for all of them, so an empty list leaves both handles
      // null and DrawButton draws nothing.
      const SkinButton* last = SkinButtonAt(skin->m_lstButtons, count - 1);
      m_hBtnUpBmp = LoadSkinBitmap(last->szUpBmpPath);
      m_hBtnDnBmp = LoadSkinBitmap(last->szDnBmpPath);
    }
  }
  if (m_nGroup == 0) DrawPanel();
  DrawSelection(m_nSelected);
  return TRUE;
}

void CLogoDlg::OnDestroy() {
  ReleaseImages();
  CCeBasicDlg::OnDestroy();
}

// Called from OnDestroy and again from the destructor, so it has to bear a second run.
void CLogoDlg::ReleaseImages() {
  for (HBITMAP* image : {&m_hBtnUpBmp, &m_hBtnDnBmp, &m_hPage1Bmp, &m_hTip1Bmp, &m_hTip2Bmp, &m_hRectBmp})
    DeleteSkinBitmap(*image);
}

LRESULT CLogoDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_USER_HIDEWINDOW:
      // Stopped before the dialog closes, so the result's timer does not outlast the screen.
      KillTimer(TIMER_TIP);
      OnOK();
      break;
    case WM_USER_CLOCKTICK: DrawClock(); break;
    case WM_USER_VOLUME: DrawVolume(); break;
    default: break;
  }
  return CCeBasicDlg::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- drawing

void CLogoDlg::DrawPanel() {
  if (m_hPage1Bmp) DrawTransBmp(m_dcMem, nullptr, m_hPage1Bmp, kPanelAt.x, kPanelAt.y, kImageLevel);
}

// Only the slots' numbers have a mark; the default logo and a number no slot stands for have none.
void CLogoDlg::DrawSelection(int v) {
  if (m_nGroup == 0) DrawPanel();
  const int slot = LogoSlot(v);
  if (slot >= 0 && m_hRectBmp)
    DrawTransBmp(m_dcMem, nullptr, m_hRectBmp, kSlots[slot].left, kSlots[slot].top, kImageLevel);
  if (g_pLogoSkin) {
    for (INT_PTR i = 0; i < g_pLogoSkin->m_lstButtons.GetSize(); ++i)
      DrawButton(SkinButtonAt(g_pLogoSkin->m_lstButtons, i), false);
  }
  InvalidateRect(&kScreenArea, TRUE);
}

void CLogoDlg::DrawButton(const SkinButton* button, bool bDown) {
  if (HBITMAP image = bDown ? m_hBtnDnBmp : m_hBtnUpBmp)
    DrawTransBmp(m_dcMem, nullptr, image, button->rc.left, button->rc.top, kImageLevel);
}

// ---------------------------------------------------------------- touch

void CLogoDlg::OnLButtonDown(UINT nFlags, CPoint pt) {
  if (g_bBacksight) return;
  CCeBasicDlg::OnLButtonDown(nFlags, pt);
  // Slots are tried before the skin's buttons, so a slot wins where the two overlap.
  for (int slot = 0; slot < LOGO_SLOT_COUNT; ++slot) {
    if (!PtInRect(&kSlots[slot], pt)) continue;
    KillTimer(TIMER_TIP);
    DrawSelection(slot);
    m_bTitleDown = TRUE;
    // The group is added only here, as the mark needs just the slot: slot 3 in group 2 is stored
    // as 2 * 17 + 3 = 37.
    m_nSelected = m_nGroup * LOGO_GROUP_STRIDE + slot;
    Beep();
    return;
  }
  if (!g_pLogoSkin) return;
  const int hit = FindUnpressedButton(g_pLogoSkin->m_lstButtons, pt);
  if (hit < 0) return;
  SkinButton* button = SkinButtonAt(g_pLogoSkin->m_lstButtons, hit);
  button->bPressed = 1;
  m_bTitleDown = TRUE;
  DrawButton(button, true);
  UpdateRect(&button->rc);
}

// A button fires only when the finger leaves it over itself.
void CLogoDlg::OnLButtonUp(UINT nFlags, CPoint pt) {
  CCeBasicDlg::OnLButtonUp(nFlags, pt);
  const CPtrArray& buttons = ButtonsOf(g_pLogoSkin);
  for (INT_PTR i = 0; i < buttons.GetSize(); ++i) {
    const SkinButton* button = SkinButtonAt(buttons, i);
    if (!button->bPressed || !PtInRect(&button->rc, pt)) continue;
    DrawButton(button, false);
    UpdateRect(&button->rc);
    // Keeps the block below from taking this press back, so it is still there for the commit at
    // the end.
    m_bUpHandled = TRUE;
    break;
  }
  // The finger was lifted away from the pressed button: its press is taken back and its up picture
  // shown, so that no command follows.
  if (m_bTitleDown && !m_bUpHandled) {
    if (SkinButton* button = TakePressedButton(buttons)) {
      DrawButton(button, false);
      UpdateRect(&button->rc);
    }
  }
  CommitPressedButton(*this, TakeReleasedButton(buttons));
}

void CLogoDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == TIMER_TIP) {
    // Windows timers repeat, so it is stopped at its first tick; the redraw then replaces the
    // result with the marked slot.
    KillTimer(TIMER_TIP);
    DrawSelection(m_nSelected);
  }
  CCeBasicDlg::OnTimer(nIDEvent);
}

// ---------------------------------------------------------------- commands

void CLogoDlg::OnNextGroup() {
  // Steps 0, 1, 2 and back to 0. m_nSelected stays as it is, so applying without a new tap still
  // writes the logo marked before.
  m_nGroup = static_cast<BYTE>((m_nGroup + 1) % LOGO_GROUP_COUNT);
  if (m_nGroup == 0) DrawPanel();
  InvalidateRect(&kScreenArea, TRUE);
}

// Logo files are numbered from 1. The store's lock is held from the write to the stored number,
// so that the picture on the device and the number in the settings always agree.
void CLogoDlg::OnApply() {
  // The logo already in use is not written again, and no result is shown for it.
  if (m_nSelected == m_nApplied) return;
  CBootLogoLock lock;
  // Slot 2 of group 1 is number 19 and so logo file 20.
  const BOOL bWritten = WriteBootLogo(m_nSelected + 1, FALSE);
  if (m_nGroup == 0 && m_hPage1Bmp) {
    DrawTransBmp(m_dcMem, nullptr, m_hPage1Bmp, kPanelRestoreAt.x, kPanelRestoreAt.y, kTipArea.left, kTipArea.top,
                 kTipArea.right - kTipArea.left, kTipArea.bottom - kTipArea.top, kImageLevel);
  }
  KillTimer(TIMER_TIP);
  if (bWritten) {
    if (m_hTip1Bmp) DrawTransBmp(m_dcMem, nullptr, m_hTip1Bmp, kTipArea.left, kTipArea.top, kImageLevel);
    // Set only after a successful write. After a failure the two numbers still differ, so pressing
    // apply again makes another attempt.
    m_nApplied = m_nSelected;
    g_nLogoIndex = m_nSelected;
    SaveIniInt("setting", "logo", m_nSelected, CONFIG_INI_PATH);
  } else if (m_hTip2Bmp) {
    DrawTransBmp(m_dcMem, nullptr, m_hTip2Bmp, kTipArea.left, kTipArea.top, kImageLevel);
  }
  InvalidateRect(&kTipArea, TRUE);
  // The old timer was stopped above, so each result gets its full five seconds even when it
  // follows another closely.
  SetTimer(TIMER_TIP, TIMER_TIP_MS);
}
