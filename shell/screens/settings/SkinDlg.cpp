/*
 * Shows the wallpapers as thumbnails, previews the tapped one and makes the last preview the
 * shell's wallpaper on leaving. Background and thumbnails are drawn beforehand on an off-screen
 * strip three pages wide; a page, or one frame of a slide, is a piece of that strip copied into
 * m_dcMem and from there to the window. A press notes the thumbnail, its release arms a timer, and
 * the timer runs the preview, which rebuilds the strip. m_nWallpaper is what is shown and
 * g_nWallpaper what is stored; saving acts only while the two differ.
 */
#include "SkinDlg.h"

#include <Unziplib.h>
#include <common.h>
#include "SkinLoading.h"
#include "libs/ini/ini_file.h"
#include "shell/core/base/shell_config.h"
#include "shell/core/base/skin_records.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/common/ButtonFire.h"
#include "shell/screens/common/PressFeedback.h"
#include "shell/screens/common/ScreenButtons.h"
#include "skin/screen_state.h"
#include "skin/skin_bitmaps.h"

namespace {

constexpr int kPageWidth = 800;
constexpr SIZE kStrip{kPageWidth * SKIN_PAGE_COUNT, 399};
constexpr int kStripTop = 75;  // the rows of the strip a page shows: 75..398
constexpr POINT kBarAt{0, 399};
constexpr RECT kSlideArea{0, 75, 800, 475};
constexpr RECT kPreviewArea{0, 70, 800, 480};
constexpr int kImageLevel = 255;
constexpr UINT_PTR TIMER_PREVIEW = 1;
constexpr UINT TIMER_PREVIEW_MS = 500;
// The slide's offsets: 60 pixels a frame, 20 over the last 80.
constexpr int kFastStep = 60;
constexpr int kSlowStep = 20;
constexpr int kSlowFrom = 720;

// Thumbnail i on the strip: six a page, three a row.
RECT StripRect(int i) {
  // Thumbnail 10, for example, is on page 1 (counted from 0), column 1, row 1: left = 800 + 60 +
  // 230 = 1090, top = 245.
  const int page = i / 6, column = i % 3, row = i % 6 / 3;
  const int left = kPageWidth * page + 60 + 230 * column, top = row ? 245 : 90;
  return RECT{left, top, left + 179, top + 109};
}

// SendMessageW returns only after the top-level windows have handled the message, so the caller
// waits until they have finished.
void SendAll(UINT message, WPARAM wParam) { SendMessageW(HWND_BROADCAST, message, wParam, 0); }

}  // namespace

BEGIN_MESSAGE_MAP(CSkinDlg, CCeBasicDlg)
ON_MESSAGE(WM_DESTROY, &CSkinDlg::ReleaseResources)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_TIMER()
ON_COMMAND(IDC_TITLE_TOP, &CSkinDlg::OnBtnOk)
ON_COMMAND(IDC_SKIN_PREV, &CSkinDlg::OnPrevPage)
ON_COMMAND(IDC_SKIN_NEXT, &CSkinDlg::OnNextPage)
END_MESSAGE_MAP()

CSkinDlg::CSkinDlg(CWnd* pParent)
    : CCeBasicDlg(pParent, IDD_SKIN, "skin", g_pWallpaperSkin ? g_pWallpaperSkin->m_szTitle : nullptr),
      m_nWallpaper(g_nWallpaper) {}

// Repeats the release done on WM_DESTROY, for an object whose window was never created;
// RemoveLoading finds a null pointer if it has already run.
CSkinDlg::~CSkinDlg() {
  ReleaseImages();
  RemoveLoading();
}

BOOL CSkinDlg::OnInitDialog() {
  CCeBasicDlg::OnInitDialog();
  if (const CWallpaperSkin* skin = g_pWallpaperSkin) {
    m_hBarBmp = LoadSkinBitmap(skin->m_szBarbmp);
    LoadSkinBitmaps(m_hThumbBmp, skin->m_aszSkin);
    for (INT_PTR i = 0; i < SKIN_BUTTON_MAX && i < skin->m_lstButtons.GetSize(); ++i)
      m_hBtnBmp[i] = LoadSkinBitmap(SkinButtonAt(skin->m_lstButtons, i)->szDnBmpPath);
  }
  // The strip takes whatever thumbnails are loaded at this moment, and the page is cut from the
  // strip, so the order is load, build, draw.
  BuildStrip();
  DrawPage();
  return TRUE;
}

LRESULT CSkinDlg::ReleaseResources(WPARAM, LPARAM) {
  // After a normal leave the two indexes already agree and this does nothing; otherwise it saves
  // the preview before the screen is gone.
  KeepPreview();
  ReleaseImages();
  RemoveLoading();
  return Default();
}

void CSkinDlg::ReleaseImages() {
  DeleteSkinBitmaps(m_hThumbBmp);
  DeleteSkinBitmap(m_hBarBmp);
  DeleteSkinBitmaps(m_hBtnBmp);
  // The DC goes first: GDI does not delete a bitmap that is still selected into one.
  m_dcStrip.DeleteDC();
  m_bmpStrip.DeleteObject();
}

void CSkinDlg::RemoveLoading() {
  // The pointer is cleared at the end, so repeated calls are harmless and the next SaveSkin makes
  // a new loading screen.
  if (!m_pLoading) return;
  if (m_pLoading->GetSafeHwnd()) {
    m_pLoading->ShowWindow(SW_HIDE);
    m_pLoading->DestroyWindow();
  }
  delete m_pLoading;
  m_pLoading = nullptr;
}

LRESULT CSkinDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_USER_HIDEWINDOW:
    case WM_USER_CLOSEPOPUP:
      // A screen already hidden has nothing to save. The timer is stopped first, so a tap whose
      // preview has not yet appeared does not count as the choice.
      if (!IsWindowVisible()) break;
      KillTimer(TIMER_PREVIEW);
      SaveSkin(m_nWallpaper);
      ShowWindow(SW_HIDE);
      if (m_pLoading) m_pLoading->ShowWindow(SW_HIDE);
      break;
    case WM_USER_BACKSIGHT: RemoveLoading(); break;
    case WM_USER_CLOCKTICK: DrawClock(); break;
    case WM_USER_VOLUME: DrawVolume(); break;
    case ON_COM_ACC_ONOFF:
      // The power goes: what is shown is stored, with no time left to rebuild every window.
      if (!IsWindowVisible()) break;
      OutputDebugStringW(u"[ORVANE UI]----SKINDlg-------ON_COM_ACC_ONOFF--------\r\n");
      // Only the file and the global change, with no broadcast. The indexes now agree, so a later
      // SaveSkin or KeepPreview sends nothing either.
      g_nWallpaper = static_cast<BYTE>(m_nWallpaper);
      SaveIniInt("setting", "mainbmpindex", g_nWallpaper, CONFIG_INI_PATH);
      break;
    default: break;
  }
  return CCeBasicDlg::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- choosing

void CSkinDlg::SaveSkin(int n) {
  // The cast turns -1 into 255, which the range check below refuses along with the index already
  // in force.
  const BYTE index = static_cast<BYTE>(n);
  if (index >= SKIN_THUMB_COUNT || index == g_nWallpaper) return;
  if (!m_pLoading) {
    m_pLoading = new CSkinLoading(this, index);
    m_pLoading->Create(IDD_SKINLOADING, this);
    m_pLoading->ShowWindow(SW_SHOW);
    m_pLoading->SetForegroundWindow();
    // Paints the loading picture now; Apply blocks in its broadcast, and a normal paint message
    // would wait until that was over.
    m_pLoading->UpdateWindow();
  }
  Apply(index);
}

void CSkinDlg::KeepPreview() {
  const BYTE index = static_cast<BYTE>(m_nWallpaper);
  if (index < SKIN_THUMB_COUNT && index != g_nWallpaper) Apply(index);
}

// Stored before anyone is told: every window reloads the wallpaper the file names.
void CSkinDlg::Apply(BYTE index) {
  g_nWallpaper = index;
  SaveIniInt("setting", "mainbmpindex", index, CONFIG_INI_PATH);
  SendAll(WM_USER_SKINCHANGE, index);
}

// The shell's wallpaper and the screen's own are two bitmaps of the same picture: each of their
// owners deletes its own.
void CSkinDlg::Preview(int n) {
  Beep();
  // g_nWallpaper is left alone, and that difference is what marks the preview as unsaved.
  m_nWallpaper = n;
  if (g_hWallpaper) DeleteObject(g_hWallpaper);
  g_hWallpaper = UnZipFile(static_cast<UINT>(n));
  ReplaceWallpaper(UnZipFile(static_cast<UINT>(n)));
  BuildMemDC();
  // Strip before page: DrawPage only copies what the strip holds, and would otherwise show the
  // former wallpaper.
  BuildStrip();
  DrawPage();
  UpdateRect(&kPreviewArea);
}

// ---------------------------------------------------------------- drawing

void CSkinDlg::BuildStrip() {
  m_dcStrip.DeleteDC();
  m_bmpStrip.DeleteObject();
  m_dcStrip.CreateCompatibleDC(&m_dcMem);
  // Made to match m_dcMem, not the new m_dcStrip: a fresh memory DC holds a monochrome bitmap, and
  // one matched to it would have no colours.
  m_bmpStrip.CreateCompatibleBitmap(&m_dcMem, kStrip.cx, kStrip.cy);
  m_dcStrip.SelectObject(&m_bmpStrip);
  if (m_hBgBmp) {
    for (int page = 0; page < SKIN_PAGE_COUNT; ++page)
      DrawTransBmp(m_dcStrip, nullptr, m_hBgBmp, kPageWidth * page, 0, 0, 0, kPageWidth, kStrip.cy, kImageLevel);
  }
  for (int i = 0; i < SKIN_THUMB_COUNT; ++i) {
    const RECT r = StripRect(i);
    if (m_hThumbBmp[i]) DrawTransBmp(m_dcStrip, nullptr, m_hThumbBmp[i], r.left, r.top, kImageLevel);
  }
}

// Changes only m_dcMem; the caller brings it to the window. m_nPage counts from 1, so page 2 is
// copied from x = 800 of the strip.
void CSkinDlg::DrawPage() {
  if (m_hBarBmp) DrawTransBmp(m_dcMem, nullptr, m_hBarBmp, kBarAt.x, kBarAt.y, kImageLevel);
  m_dcMem.BitBlt(0, kStripTop, kPageWidth, kStrip.cy - kStripTop, &m_dcStrip, kPageWidth * (m_nPage - 1), kStripTop,
                 SRCCOPY);
}

// Runs to its end inside the page command; each offset goes to the window at once.
void CSkinDlg::SlideToPage(int page) {
  // Taken before m_nPage moves on, since the slide starts at the old page.
  const int from = kPageWidth * (m_nPage - 1);
  const int direction = page < m_nPage ? -1 : 1;
  m_bToPrev = page < m_nPage;
  m_nPage = page;
  // d runs 0, 60 ... 720, then 740, 760, 780, 800. It ends on exactly 800, so the last frame is
  // the new page in place.
  for (int d = 0; d <= kPageWidth; d += d >= kSlowFrom ? kSlowStep : kFastStep) {
    m_dcMem.BitBlt(0, kStripTop, kPageWidth, kStrip.cy - kStripTop, &m_dcStrip, from + direction * d, kStripTop,
                   SRCCOPY);
    UpdateRect(&kSlideArea);
  }
}

// Thumbnails of other pages fall outside the 800 visible pixels, so callers can test all 18:
// number 10 is at x = 290 on page 2 but at 1090 on page 1.
RECT CSkinDlg::ThumbHitRect(int i) const {
  RECT r = StripRect(i);
  OffsetRect(&r, -kPageWidth * (m_nPage - 1), 0);
  return r;
}

// ---------------------------------------------------------------- touch

// A thumbnail is only taken here; its release starts the preview.
void CSkinDlg::OnLButtonDown(UINT nFlags, CPoint pt) {
  if (g_bBacksight) return;
  CCeBasicDlg::OnLButtonDown(nFlags, pt);
  // A new press cancels a preview still to come.
  KillTimer(TIMER_PREVIEW);
  for (int i = 0; i < SKIN_THUMB_COUNT; ++i) {
    const RECT r = ThumbHitRect(i);
    if (!PtInRect(&r, pt)) continue;
    m_nSelected = i;
    m_bTitleDown = TRUE;
    // Leaves before the release calls below, so a thumbnail waits for the real release in
    // OnLButtonUp.
    return;
  }
  const CPtrArray& buttons = ButtonsOf(g_pWallpaperSkin);
  const int hit = FindUnpressedButton(buttons, pt);
  if (hit >= 0) {
    SkinButton* button = SkinButtonAt(buttons, hit);
    button->bPressed = 1;
    m_bTitleDown = TRUE;
    const HBITMAP down = hit < SKIN_BUTTON_MAX ? m_hBtnBmp[hit] : nullptr;
    ShowPress(*this, m_bReleasing, button->rc, [&](bool bDown) {
      if (!bDown) {
        // The released look is got by drawing the whole bar again, which covers the down picture.
        if (m_hBarBmp) DrawTransBmp(m_dcMem, nullptr, m_hBarBmp, kBarAt.x, kBarAt.y, kImageLevel);
      } else if (down) {
        DrawTransBmp(m_dcMem, nullptr, down, button->rc.left, button->rc.top, kImageLevel);
      }
    });
  }
  // A button is released and committed within the press itself, without waiting for the finger to
  // lift.
  CCeBasicDlg::OnLButtonUp(nFlags, pt);
  CommitPressedButton(*this, TakeReleasedButton(buttons));
}

void CSkinDlg::OnLButtonUp(UINT, CPoint pt) {
  if (m_nSelected >= 0) {
    const RECT r = ThumbHitRect(m_nSelected);
    // The finger must lift on the thumbnail it pressed; sliding off it starts no preview.
    if (PtInRect(&r, pt)) {
      SetTimer(TIMER_PREVIEW, TIMER_PREVIEW_MS);
      return;
    }
  }
  Default();
}

void CSkinDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == TIMER_PREVIEW) {
    // A Windows timer repeats until killed; this makes it fire once per tap.
    KillTimer(TIMER_PREVIEW);
    if (m_nSelected >= 0) Preview(m_nSelected);
  }
  CCeBasicDlg::OnTimer(nIDEvent);
}

// ---------------------------------------------------------------- commands

void CSkinDlg::OnBtnOk() {
  // Saved before leaving, so a hide message that follows finds the indexes equal and does not
  // broadcast again.
  SaveSkin(m_nWallpaper);
  OnBtnHome();
}

void CSkinDlg::OnPrevPage() {
  if (m_nPage > 1) SlideToPage(m_nPage - 1);
}

void CSkinDlg::OnNextPage() {
  if (m_nPage < SKIN_PAGE_COUNT) SlideToPage(m_nPage + 1);
}
