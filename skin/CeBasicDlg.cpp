/*
 * Gives each skinned screen an off-screen image that holds wallpaper, title bar, clock and volume,
 * and copies it to the window. WM_INITDIALOG builds the image; after that drawing goes into
 * m_dcMem and reaches the window through UpdateRect or the next WM_PAINT. Title buttons are shared
 * by the screens, so each screen also records which presses are its own. A touch runs through
 * OnLButtonDown and OnLButtonUp, after which a TakeReleased method hands the button over once.
 */
#include "CeBasicDlg.h"

#include <Unziplib.h>
#include <common.h>
#include "main_skin.h"
#include "screen_state.h"
#include "shell_windows.h"
#include "skin_host.h"

#include <cstring>

namespace {

constexpr int kTitleStripHeight = 70;
constexpr int kTitleHitMargin = 10;  // title buttons answer 10 pixels either side of them
constexpr DWORD kReleaseShowMs = 50;
constexpr RECT kFirstClockRect{580, 0, 680, 60};
constexpr RECT kClockRect{560, 0, 680, 60};
constexpr COLORREF kClockColor = RGB(255, 255, 255);

// One flag for all screens of the program: the first one to start does the shared set-up.
bool g_bSharedSetUpDone = false;

SkinButton* TitleButton(INT_PTR i) { return SkinButtonAt(*TitleButtons(), i); }

bool InTitleHitRect(const SkinButton* button, CPoint pt) {
  RECT hit = button->rc;
  hit.left -= kTitleHitMargin;
  hit.right += kTitleHitMargin;
  return PtInRect(&hit, pt);
}

// Buttons with other names get no image, so they are not drawn, yet they still answer touches.
HBITMAP TitleImage(const SkinButton* button, bool down) {
  if (strcmp(button->szName, "top") == 0) return down ? g_hTopDnBmp : g_hTopUpBmp;
  if (strcmp(button->szName, "back") == 0) return down ? g_hBackDnBmp : g_hBackUpBmp;
  return nullptr;
}

void DrawTimeText(CDC& dc, const RECT& rect, LPCWSTR format) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  WCHAR text[16];
  wsprintfW(text, format, now.wHour, now.wMinute);
  CFont* oldFont = dc.SelectObject(&g_fontTitle);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(kClockColor);
  RECT box = rect;
  dc.DrawText(text, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc.SelectObject(oldFont);
}

}  // namespace

// An empty list stands in until the main skin exists, so callers can loop without a check.
CPtrArray* TitleButtons() {
  static CPtrArray empty;
  return g_pMainSkin ? &g_pMainSkin->m_lstTitle : &empty;
}

BEGIN_MESSAGE_MAP(CCeBasicDlg, CDialog)
ON_WM_SHOWWINDOW()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CCeBasicDlg::CCeBasicDlg(CWnd* pParent, UINT nIDTemplate, const char* pszName, const char* pszScreenBmp)
    : CDialog(nIDTemplate, pParent) {
  if (pszName) m_pszName = pszName;
  // The shared wallpaper comes first; the skin's own background file is loaded when there is none.
  m_hBgBmp = SHRELoadBgBmp();
  if (!m_hBgBmp && g_pMainSkin) m_hBgBmp = LoadSkinBitmap(g_pMainSkin->m_szBackground);
  if (pszScreenBmp) m_hScreenBmp = LoadSkinBitmap(pszScreenBmp);
}

CCeBasicDlg::~CCeBasicDlg() {
  // After InitSkin the bitmap object and m_hBgBmp hold the same handle, so it is deleted through
  // one of them and not both. The plain handle is deleted when the dialog was never initialised.
  if (m_bmpBg.GetSafeHandle()) {
    m_bmpBg.DeleteObject();
  } else if (m_hBgBmp) {
    DeleteObject(m_hBgBmp);
  }
  m_hBgBmp = nullptr;
  if (m_hScreenBmp) DeleteObject(m_hScreenBmp);
  m_dcMem.DeleteDC();
  m_bmpMem.DeleteObject();
  m_bVolumeShown = FALSE;
  SkinHost().ScreenEnded(m_pszName);
}

bool CCeBasicDlg::IsNamed(std::initializer_list<const char*> names) const {
  if (!m_pszName) return false;
  for (const char* name : names)
    if (strcmp(m_pszName, name) == 0) return true;
  return false;
}

void CCeBasicDlg::InitSkin() {
  if (!g_bSharedSetUpDone) {
    g_bSharedSetUpDone = true;
    SkinHost().PrepareFirstScreen();
    FindShellWindows();
    CreateFonts();
  }
  SetFullScreen(m_hWnd, TRUE);
  if (m_hBgBmp) m_bmpBg.Attach(m_hBgBmp);
  BuildMemDC();
}

// Can run again on a live screen: the old DC goes before its bitmap, then the wallpaper, the title
// strip and the title bar are drawn in that order, each over the last.
void CCeBasicDlg::BuildMemDC() {
  m_dcMem.DeleteDC();
  m_bmpMem.DeleteObject();
  RECT client;
  GetClientRect(&client);
  CClientDC windowDc(this);
  m_dcMem.CreateCompatibleDC(&windowDc);
  m_bmpMem.CreateCompatibleBitmap(&windowDc, client.right, client.bottom);
  m_dcMem.SelectObject(&m_bmpMem);
  if (m_bmpBg.GetSafeHandle()) EraseBgnd(&m_dcMem, this, CRect(client), m_bmpBg);
  // None of the phone program's screens bears one of these names: the list serves both programs.
  if (IsNamed({"mainwindow", "video", "avin", "tv", "dvd", "dvdvideo", "dvdphoto", "backsight"})) return;
  RestoreScreenRect(0, 0, 800, kTitleStripHeight);
  DrawTitleBar(&m_dcMem, &windowDc);
}

void CCeBasicDlg::ReloadWallpaper() { ReplaceWallpaper(SHRELoadBgBmp()); }

// Takes ownership of the handle; null leaves the screen without wallpaper. The memory image keeps
// the old picture until something redraws it.
void CCeBasicDlg::ReplaceWallpaper(HBITMAP hWallpaper) {
  // The bitmap object owns the wallpaper once it is attached.
  if (m_bmpBg.GetSafeHandle()) {
    m_bmpBg.DeleteObject();
  } else if (m_hBgBmp) {
    DeleteObject(m_hBgBmp);
  }
  m_hBgBmp = hWallpaper;
  if (m_hBgBmp) m_bmpBg.Attach(m_hBgBmp);
}

// Copies straight to the window without waiting for a WM_PAINT.
void CCeBasicDlg::UpdateRect(const RECT* r) {
  CClientDC windowDc(this);
  windowDc.BitBlt(r->left, r->top, r->right - r->left, r->bottom - r->top, &m_dcMem, r->left, r->top, SRCCOPY);
}

void CCeBasicDlg::RestoreBgRect(const RECT* r) {
  if (m_bmpBg.GetSafeHandle()) EraseBgnd(&m_dcMem, this, CRect(*r), m_bmpBg);
}

// Restores from the screen's own picture, while RestoreBgRect restores from the wallpaper. Without
// such a picture nothing is erased.
void CCeBasicDlg::RestoreScreenRect(int l, int t, int r, int b) {
  if (m_hScreenBmp) EraseBgnd(&m_dcMem, this, CRect(l, t, r, b), m_hScreenBmp);
}

void CCeBasicDlg::DrawTitleBar(CDC* pMem, CDC* pWnd) {
  for (INT_PTR i = 0; i < TitleButtons()->GetSize(); ++i) {
    const SkinButton* button = TitleButton(i);
    if (HBITMAP up = TitleImage(button, false))
      DrawTransBmp(*pMem, pWnd->GetSafeHdc(), up, button->rc.left, button->rc.top, 255);
  }
  if (!IsNamed({"dvdman", "cd"}) && SkinHost().TitleClockShown()) DrawTimeText(*pMem, kFirstClockRect, u"%02d %02d");
}

// While a release is being handled the up image is drawn although bPressed is still set, because
// the flag has to last until the button is taken.
void CCeBasicDlg::DrawTitleButton(int i) {
  const SkinButton* button = TitleButton(i);
  RestoreScreenRect(button->rc.left, button->rc.top, button->rc.right, button->rc.bottom);
  if (HBITMAP image = TitleImage(button, !m_bReleasing && button->bPressed))
    DrawTransBmp(m_dcMem, nullptr, image, button->rc.left, button->rc.top, 255);
}

// For a finger lifted away from the button: the press is dropped, so no TakeReleased call finds
// it. The image is drawn first, since OwnsTitlePress needs the bit that is cleared at the end.
void CCeBasicDlg::ReleaseTitleButtons() {
  for (INT_PTR i = 0; i < TitleButtons()->GetSize(); ++i) {
    SkinButton* button = TitleButton(i);
    if (!OwnsTitlePress(i)) continue;
    DrawTitleButton(static_cast<int>(i));
    UpdateRect(&button->rc);
    button->bPressed = 0;
  }
  m_dwOwnTitlePresses = 0;
}

void CCeBasicDlg::DrawClock() {
  // The tick's parity makes the colon blink: odd calls draw "12:30", even ones "12 30".
  ++m_nClockTick;
  RestoreScreenRect(kClockRect.left, kClockRect.top, kClockRect.left + 120, kClockRect.top + 58);
  DrawTimeText(m_dcMem, kClockRect, (m_nClockTick % 2) ? u"%02d:%02d" : u"%02d %02d");
  InvalidateRect(&kClockRect, TRUE);
}

// The left edge of the drawn indicator. The order of the tests matters: "touchtip" gives 460 in
// English and falls to 260 in the other languages.
int CCeBasicDlg::VolumeLeft() const {
  const bool english = g_nLanguage == 0;
  if (english && IsNamed({"touchtip"})) return 460;
  if (english && IsNamed({"BTSettings", "callrecord"})) return 235;
  if (english && IsNamed({"function", "video"})) return 260;
  if (IsNamed({"dail"})) return 210;
  if (IsNamed({"wheel", "touchtip", "logo"})) return 260;
  return 225;
}

// Deliberately not VolumeLeft: on some screens the tap area lies beside the drawn indicator,
// and users' muscle memory is tuned to where it has always answered.
int CCeBasicDlg::VolumeTapLeft() const {
  if (g_nLanguage != 0) return IsNamed({"wheel"}) ? 230 : 200;
  if (IsNamed({"touchtip"})) return 460;
  if (IsNamed({"BTSettings", "callrecord"})) return 235;
  if (IsNamed({"function", "video"})) return 260;
  if (IsNamed({"wheel"})) return 230;
  return 200;
}

void CCeBasicDlg::DrawVolume() {
  if (IsNamed({"mainwindow"})) return;
  const int x0 = VolumeLeft();
  const RECT area{x0, 5, x0 + 80, 60};
  // The old number is erased first, as the digits are drawn with transparency and would pile up.
  RestoreScreenRect(area.left, area.top, area.right, area.bottom);
  if (g_bMute) {
    DrawTransBmp(m_dcMem, nullptr, g_hMuteBmp, x0, 15, 255);
  } else {
    DrawTransBmp(m_dcMem, nullptr, g_hVolumeBmp, x0, 15, 255);
    // A volume that somehow got past StoreVolume must not index past the ten digits.
    const int volume = g_nVolume;
    // Volume 23 gives the digits 2 and 3, volume 5 gives 0 and 5, and volume 0 shows the units
    // digit alone.
    const int tens = volume / 10;
    const int units = volume % 10;
    if (volume >= 0 && volume <= MAX_VOLUME) {
      if (volume != 0) DrawTransBmp(m_dcMem, nullptr, g_ahVolumeNum[tens], x0 + 30, 20, 255);
      DrawTransBmp(m_dcMem, nullptr, g_ahVolumeNum[units], x0 + 50, 20, 255);
    }
  }
  m_bVolumeShown = TRUE;
  UpdateRect(&area);
}

// One bit per title button, by its index modulo 32. The skin's bPressed is seen by each screen, so
// it cannot tell whose press it is.
bool CCeBasicDlg::OwnsTitlePress(INT_PTR i) const { return m_dwOwnTitlePresses & (1u << (i & 31)); }

// A press of this screen that never saw its release (the finger left over another window).
void CCeBasicDlg::DropOwnTitlePresses() {
  for (INT_PTR i = 0; i < TitleButtons()->GetSize(); ++i)
    if (OwnsTitlePress(i)) TitleButton(i)->bPressed = 0;
  m_dwOwnTitlePresses = 0;
}

void CCeBasicDlg::OnLButtonDown(UINT nFlags, CPoint pt) {
  if (g_bBacksight) return;
  if (!IsNamed({"avin"})) SkinHost().AnnounceTouch();
  m_bTitleDown = FALSE;
  m_bReleasing = FALSE;
  m_bUpHandled = FALSE;
  DropOwnTitlePresses();
  // The loop goes on after a hit: the 10 pixel margins of neighbouring buttons can overlap, and
  // then both are pressed.
  for (INT_PTR i = 0; i < TitleButtons()->GetSize(); ++i) {
    SkinButton* button = TitleButton(i);
    if (!InTitleHitRect(button, pt)) continue;
    m_bTitleDown = TRUE;
    button->bPressed = 1;
    m_dwOwnTitlePresses |= 1u << (i & 31);
    DrawTitleButton(static_cast<int>(i));
    UpdateRect(&button->rc);
  }
  if (IsNamed({"mainwindow"})) return;
  const int x1 = VolumeTapLeft();
  const RECT tapArea{x1, 5, x1 + 80, 60};
  // Answers once DrawVolume has put the indicator on this screen; before that a tap there means
  // nothing.
  if (m_bVolumeShown && PtInRect(&tapArea, pt)) SkinHost().SendVolumeKey();
}

// Shows the button as up but leaves bPressed and the ownership bit set, so that
// TakeReleasedTitleButton can still find it. If the finger left the button, ReleaseTitleButtons
// clears them instead.
void CCeBasicDlg::OnLButtonUp(UINT nFlags, CPoint pt) {
  m_bReleasing = TRUE;
  for (INT_PTR i = 0; i < TitleButtons()->GetSize(); ++i) {
    SkinButton* button = TitleButton(i);
    if (!button->bPressed || !OwnsTitlePress(i) || !InTitleHitRect(button, pt)) continue;
    // The down image stays up a moment, so that a quick tap is seen.
    Sleep(kReleaseShowMs);
    DrawTitleButton(static_cast<int>(i));
    UpdateRect(&button->rc);
    m_bUpHandled = TRUE;
  }
  if (!m_bUpHandled && m_bTitleDown) ReleaseTitleButtons();
}

// Hands over one button for each release: m_bReleasing is cleared at the start, so a second call
// returns null.
SkinButton* CCeBasicDlg::TakeReleasedTitleButton() {
  if (!m_bReleasing) return nullptr;
  m_bReleasing = FALSE;
  for (INT_PTR i = 0; i < TitleButtons()->GetSize(); ++i) {
    SkinButton* button = TitleButton(i);
    if (!button->bPressed || !OwnsTitlePress(i)) continue;
    button->bPressed = 0;
    m_dwOwnTitlePresses &= ~(1u << (i & 31));
    return button;
  }
  return nullptr;
}

SkinButton* CCeBasicDlg::TakeReleasedButton(const CPtrArray& own) {
  if (!m_bReleasing) return nullptr;
  // The screen's own buttons come before the title bar. The flag is left set when none is found,
  // because TakeReleasedTitleButton returns null without it.
  if (SkinButton* button = TakePressedButton(own)) {
    m_bReleasing = FALSE;
    return button;
  }
  return TakeReleasedTitleButton();
}

void CCeBasicDlg::OnBtnHome() { SkinHost().SendHomeKey(); }

void CCeBasicDlg::Beep() { SkinHost().Beep(); }

void CCeBasicDlg::SendTouch(BOOL bUp, int x, int y) {
  // The beep comes with the press, not the release.
  if (!bUp) Beep();
  SkinHost().SendTouchPoint(bUp, x, y);
}

// Owners show a screen with wParam 5 and hide it with 0; any other show command is passed on as
// it came. A press held on another screen is that screen's own and is left alone.
void CCeBasicDlg::OnShowWindow(BOOL bShow, UINT nStatus) {
  // The show flag is used as the show command itself: 5 is SW_SHOW and 0 is SW_HIDE.
  if (!IsNamed({"mainwindow"})) ShowWindow(bShow);
}

// TRUE claims the background is erased, so the window is not blanked before the memory image is
// copied over it.
BOOL CCeBasicDlg::OnEraseBkgnd(CDC*) { return TRUE; }

// Copies just the invalid rectangle. BeginPaint and EndPaint run even before the memory image
// exists, since they are what validates the region.
void CCeBasicDlg::PaintFromMemory() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  if (m_dcMem.GetSafeHdc()) {
    const RECT& r = ps.rcPaint;
    ::BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, m_dcMem, r.left, r.top, SRCCOPY);
  }
  EndPaint(m_hWnd, &ps);
}

LRESULT CCeBasicDlg::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // The skin is set up first, then the message still goes on to CDialog.
    case WM_INITDIALOG: InitSkin(); break;
    case WM_PAINT:
      // Answered without painting, the region would stay invalid and the paint come back forever.
      PaintFromMemory();
      return 0;
    case WM_MOVE:
    case WM_SETTEXT: return 0;
  }
  return CDialog::DefWindowProc(message, wParam, lParam);
}
