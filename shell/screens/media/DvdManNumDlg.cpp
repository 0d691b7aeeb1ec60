/*
 * Draws a keypad from skin pictures and turns touches into a number for the MCU. Drawing goes into
 * m_dcWork, which OnPaint copies to the window, while m_dcClean keeps the bare background for
 * redrawing a button. A press marks the button and draws it down; the release draws it up, and the
 * paint that follows posts its WM_COMMAND, which leads to the digit, backspace or enter handler.
 * Digits and backspace change m_entry and redraw the number. OnInitDialog has to build both images
 * before anything is drawn, and OnDestroy frees them.
 */
#include "DvdManNumDlg.h"

#include <common.h>
#include "shell/core/base/skin_records.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/screens/common/ModelessScreen.h"
#include "shell/screens/common/ScreenButtons.h"
#include "skin/CeBasicDlg.h"
#include "skin/draw_text.h"
#include "skin/screen_state.h"
#include "skin/skin_bitmaps.h"
#include "skin/skin_doc.h"
#include "skin/skin_host.h"

namespace {

constexpr int kPadLeft = 39, kPadTop = 75, kPadWidth = 728, kPadHeight = 319;
constexpr int kNumBarX = 33, kNumBarY = 41;
constexpr RECT kNumberRect{50, 41, 436, 108};
constexpr int kBackgroundLevel = 230;
constexpr UINT_PTR kHideTimer = 1;
constexpr UINT kHideAfterOpenMs = 10000, kHideAfterPressMs = 5000;
constexpr BYTE kIpodDigitKey = 16;  // the iPod's digit keys are 16..25
constexpr BYTE kMediaNumberKey = 0x36, kIpodNumberKey = 0x20;

CPtrArray& Buttons() { return ButtonsOf(g_pNumSkin); }

}  // namespace

BEGIN_MESSAGE_MAP(CDvdManNumDlg, CDialog)
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_COMMAND(NUMPAD_FIRST_ID + 0, &CDvdManNumDlg::OnBtnNum0)
ON_COMMAND(NUMPAD_FIRST_ID + 1, &CDvdManNumDlg::OnBtnNum1)
ON_COMMAND(NUMPAD_FIRST_ID + 2, &CDvdManNumDlg::OnBtnNum2)
ON_COMMAND(NUMPAD_FIRST_ID + 3, &CDvdManNumDlg::OnBtnNum3)
ON_COMMAND(NUMPAD_FIRST_ID + 4, &CDvdManNumDlg::OnBtnNum4)
ON_COMMAND(NUMPAD_FIRST_ID + 5, &CDvdManNumDlg::OnBtnNum5)
ON_COMMAND(NUMPAD_FIRST_ID + 6, &CDvdManNumDlg::OnBtnNum6)
ON_COMMAND(NUMPAD_FIRST_ID + 7, &CDvdManNumDlg::OnBtnNum7)
ON_COMMAND(NUMPAD_FIRST_ID + 8, &CDvdManNumDlg::OnBtnNum8)
ON_COMMAND(NUMPAD_FIRST_ID + 9, &CDvdManNumDlg::OnBtnNum9)
ON_COMMAND(NUMPAD_BACKSPACE_ID, &CDvdManNumDlg::OnBtnBackspace)
ON_COMMAND(NUMPAD_ENTER_ID, &CDvdManNumDlg::OnBtnEnter)
END_MESSAGE_MAP()

CDvdManNumDlg::CDvdManNumDlg(CWnd* pParent, int nMaximum, BOOL bMedia)
    : CDialog(IDD_DVDMANNUM, pParent), m_entry(nMaximum), m_bMedia(bMedia) {
  OutputDebugStringW(u"----------------------CDvdManNumDlg+++\r\n");
  // The source byte stays fixed for the pad's life; OnBtnEnter fills the other three.
  m_abyKey[0] = bMedia ? MCU_KEY_SRC_MEDIA : MCU_KEY_SRC_IPOD;
}

CDvdManNumDlg::~CDvdManNumDlg() { OutputDebugStringW(u"----------------------CDvdManNumDlg---\r\n"); }

void CDvdManNumDlg::Toggle(CDvdManNumDlg*& pPad, CWnd* pOpener, int nMaximum, BOOL bMedia) {
  BuildSkinRecord(g_pNumSkin);
  // Read before DestroyScreen, since afterwards there is no window left to ask.
  const BOOL bShown = pPad && pPad->GetSafeHwnd() && pPad->IsWindowVisible();
  DestroyScreen(pPad);
  if (bShown) return;
  CreateScreen(pPad, IDD_DVDMANNUM, pOpener, nMaximum, bMedia);
  pPad->ShowWindow(SW_SHOW);
}

void CDvdManNumDlg::CloseIfShown(CDvdManNumDlg*& pPad) {
  if (pPad && pPad->GetSafeHwnd() && pPad->IsWindowVisible()) DestroyScreen(pPad);
}

BOOL CDvdManNumDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (g_pNumSkin) {
    m_hBackground = LoadSkinBitmap(g_pNumSkin->m_szBackground);
    m_hNumBar = LoadSkinBitmap(g_pNumSkin->m_szNumbar);
  }
  m_images.Load(Buttons());
  SetWindowPos(&CWnd::wndTopMost, kPadLeft, kPadTop, kPadWidth, kPadHeight, SWP_SHOWWINDOW);
  // This creates m_dcWork, so it has to run before the number is drawn below.
  BuildImages();
  WCHAR text[32];
  m_entry.Format(text, 32);
  DrawTextInRect(&m_dcWork, text, kNumberRect.left, kNumberRect.top, kNumberRect.right, kNumberRect.bottom, &g_fontName,
                 RGB(255, 255, 255));
  SetTimer(kHideTimer, kHideAfterOpenMs);
  return TRUE;
}

// The opener's own image shows faintly through the pad's background: the pad takes it at the
// moment it opens, as the screen under it stands.
void CDvdManNumDlg::BuildImages() {
  CClientDC windowDc(this);
  for (auto [dc, bitmap] : {std::pair{&m_dcWork, &m_bmpWork}, std::pair{&m_dcClean, &m_bmpClean}}) {
    dc->CreateCompatibleDC(&windowDc);
    bitmap->CreateCompatibleBitmap(&windowDc, kPadWidth, kPadHeight);
    dc->SelectObject(bitmap);
  }
  // The copy starts at the pad's own offset (39, 75), so it takes the part of the opener's image
  // that the pad covers. An opener that is not a CCeBasicDlg, or has no image, is skipped.
  if (auto* opener = dynamic_cast<CCeBasicDlg*>(m_pParentWnd); opener && opener->MemDC().GetSafeHdc())
    m_dcWork.BitBlt(0, 0, kPadWidth, kPadHeight, &opener->MemDC(), kPadLeft, kPadTop, SRCCOPY);
  if (m_hBackground) DrawTransBmp(m_dcWork, nullptr, m_hBackground, 0, 0, kBackgroundLevel);
  // Taken after the background but before the number bar and the buttons, so that DrawButton can
  // wipe a button's old picture with it.
  m_dcClean.BitBlt(0, 0, kPadWidth, kPadHeight, &m_dcWork, 0, 0, SRCCOPY);
  if (m_hNumBar) DrawTransBmp(m_dcWork, nullptr, m_hNumBar, kNumBarX, kNumBarY, 255);
  for (INT_PTR i = 0; i < Buttons().GetSize(); ++i) {
    const SkinButton* button = SkinButtonAt(Buttons(), i);
    if (HBITMAP up = m_images.Get(i, BUTTON_UP))
      DrawTransBmp(m_dcWork, nullptr, up, button->rc.left, button->rc.top, 255);
  }
}

void CDvdManNumDlg::Reset(int nMaximum) {
  m_entry.SetMaximum(nMaximum);
  ShowNumber();
}

// Before OnInitDialog and after OnDestroy there is no image, so a Reset then changes only m_entry.
// The number bar picture is drawn first to cover the old digits.
void CDvdManNumDlg::ShowNumber() {
  if (!m_dcWork.GetSafeHdc()) return;
  if (m_hNumBar) DrawTransBmp(m_dcWork, nullptr, m_hNumBar, kNumBarX, kNumBarY, 255);
  WCHAR text[300];
  m_entry.Format(text, 300);
  DrawTextInRect(&m_dcWork, text, kNumberRect.left, kNumberRect.top, kNumberRect.right, kNumberRect.bottom, &g_fontName,
                 RGB(255, 255, 255));
  InvalidateRect(&kNumberRect, FALSE);
}

// The iPod gets a key for each digit as it is typed, even one that m_entry refuses: digit 7 goes
// out as 16 + 7 = 23. The media source gets the number only on enter.
void CDvdManNumDlg::OnDigit(int digit) {
  if (!m_bMedia) {
    const BYTE key[2] = {MCU_KEY_SRC_IPOD, static_cast<BYTE>(kIpodDigitKey + digit)};
    SendToMcu(2, COM_CPU_TO_MCU_KEY, key);
  }
  if (m_entry.AppendDigit(digit)) ShowNumber();
}

void CDvdManNumDlg::OnBtnBackspace() {
  if (m_entry.Backspace()) ShowNumber();
}

// The number goes out high byte first: 300 is 0x012C, so the last two bytes are 0x01 and 0x2C. A
// result of 0 sends nothing, but the pad still hides.
void CDvdManNumDlg::OnBtnEnter() {
  if (const int n = m_entry.Enter()) {
    m_abyKey[1] = m_bMedia ? kMediaNumberKey : kIpodNumberKey;
    m_abyKey[2] = static_cast<BYTE>(n >> 8);
    m_abyKey[3] = static_cast<BYTE>(n & 0xFF);
    SendToMcu(4, COM_CPU_TO_MCU_KEY, m_abyKey);
  }
  // The text stays as it was until the next change or Reset draws it anew.
  ShowWindow(SW_HIDE);
}

void CDvdManNumDlg::DrawButton(int i) {
  const SkinButton* button = SkinButtonAt(Buttons(), i);
  const RECT& r = button->rc;
  m_dcWork.BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &m_dcClean, r.left, r.top, SRCCOPY);
  const HBITMAP image = m_images.Get(i, !m_bReleasing && button->bPressed ? BUTTON_DOWN : BUTTON_UP);
  if (image) DrawTransBmp(m_dcWork, nullptr, image, r.left, r.top, 255);
}

void CDvdManNumDlg::OnLButtonDown(UINT nFlags, CPoint pt) {
  if (g_bBacksight) return;
  // Setting the same timer again replaces the running one: a press 2 s after opening moves the
  // hide from 10 s to 7 s.
  SetTimer(kHideTimer, kHideAfterPressMs);
  m_bPressed = FALSE;
  m_bReleasing = FALSE;
  if (const int i = FindUnpressedButton(Buttons(), pt); i >= 0) {
    SkinButtonAt(Buttons(), i)->bPressed = 1;
    DrawButton(i);
    InvalidateRect(&SkinButtonAt(Buttons(), i)->rc, FALSE);
    m_bPressed = TRUE;
  }
  CDialog::Default();
}

void CDvdManNumDlg::OnLButtonUp(UINT nFlags, CPoint pt) {
  // Makes DrawButton choose the up picture although bPressed is still 1. The mark has to stay set,
  // because OnPaint uses it to find the button to fire.
  m_bReleasing = TRUE;
  for (INT_PTR i = 0; i < Buttons().GetSize(); ++i) {
    SkinButton* button = SkinButtonAt(Buttons(), i);
    if (!button->bPressed) continue;
    // Released elsewhere, the button goes back up and does not fire.
    if (!PtInRect(&button->rc, pt)) button->bPressed = 0;
    DrawButton(static_cast<int>(i));
    InvalidateRect(&button->rc, FALSE);
  }
  CDialog::Default();
}

// The button fires once its up image is on the screen.
void CDvdManNumDlg::OnPaint() {
  {
    // The inner block ends the painting before the button is looked up and fired.
    CPaintDC dc(this);
    dc.BitBlt(0, 0, kPadWidth, kPadHeight, &m_dcWork, 0, 0, SRCCOPY);
  }
  // Only a release sets this flag, so paints for other reasons, such as a typed digit, fire
  // nothing.
  if (!m_bReleasing) return;
  m_bReleasing = FALSE;
  if (SkinButton* button = TakePressedButton(Buttons())) {
    SkinHost().Beep();
    // Posted rather than sent, so the handler, which may hide the pad, runs after this paint has
    // returned.
    PostMessage(WM_COMMAND, static_cast<WPARAM>(button->nID));
  }
}

void CDvdManNumDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kHideTimer) {
    // Killing the timer makes it a single shot. The window is only hidden here and still exists.
    KillTimer(kHideTimer);
    ShowWindow(SW_HIDE);
  }
  CDialog::OnTimer(nIDEvent);
}

// OnPaint covers the whole pad, so erasing first would only add flicker.
BOOL CDvdManNumDlg::OnEraseBkgnd(CDC*) { return FALSE; }

void CDvdManNumDlg::OnDestroy() {
  CDialog::OnDestroy();
  DeleteSkinBitmap(m_hBackground);
  DeleteSkinBitmap(m_hNumBar);
  m_images.Release();
  // Each DC goes before its bitmap, because a bitmap should not be deleted while it is selected
  // into a DC.
  m_dcWork.DeleteDC();
  m_bmpWork.DeleteObject();
  m_dcClean.DeleteDC();
  m_bmpClean.DeleteObject();
}
