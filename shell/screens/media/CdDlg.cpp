/*
 * Runs the audio CD page: a track list, six rows to a page, with the now-playing page as a screen
 * of its own. MCU media records come in through OnMcuMedia and update the title texts, the current
 * track and the list. A tapped row goes the other way: PlayRow sends the track number to the MCU
 * and opens the now-playing page. Rows are drawn into the memory image and erased from m_page, so
 * BuildPageBackground has to run before the first of them. An idle timer brings the now-playing
 * page back.
 */
#include "CdDlg.h"

#include <common.h>
#include "DvdManNumDlg.h"
#include "DvdPlayDlg.h"
#include "MediaKeys.h"
#include "shell/core/base/ShellModes.h"
#include "shell/core/base/skin_records.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/common/ButtonFire.h"
#include "shell/screens/common/ModelessScreen.h"
#include "skin/draw_text.h"
#include "skin/screen_state.h"
#include "skin/skin_bitmaps.h"
#include "skin/skin_doc.h"

namespace {

constexpr int kRowsPerPage = 6;
constexpr RECT kRowRects[kRowsPerPage] = {{57, 93, 730, 139},  {57, 147, 730, 193}, {57, 198, 730, 244},
                                          {57, 250, 730, 296}, {57, 301, 730, 347}, {57, 353, 730, 400}};
constexpr RECT kTrackArea{160, 18, 300, 60};
constexpr RECT kTimeArea{330, 18, 600, 60};
constexpr COLORREF kPlayingColor = 0x7DFF, kHeldColor = 0, kTextColor = 0xFFFFFF;
constexpr int kPanelLevel = 230;
constexpr UINT_PTR kIdleTimer = 1;
constexpr UINT kIdleMs = 10000;
constexpr int kHighlightDx = 55, kNameDx = 60;
// A minutes or seconds byte of this value is shown as 00.
constexpr BYTE kMediaUnknown = 0xA5;

const char* SkinTitle() { return g_pCdSkin ? g_pCdSkin->m_szTitle : nullptr; }

CPtrArray& Buttons() { return ButtonsOf(g_pCdSkin); }

// Tracks count from 1 and pages from 0: track 6 is on page 0, track 7 on page 1. Track 0, none
// yet, gives page 0.
int PageOfTrack(int track) { return track > 0 ? (track - 1) / kRowsPerPage : 0; }

}  // namespace

BEGIN_MESSAGE_MAP(CCdDlg, CCeBasicDlg)
ON_WM_DESTROY()
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_COMMAND(CD_BTN_HOME, &CCeBasicDlg::OnBtnHome)
ON_COMMAND(CD_BTN_NUMPAD, &CCdDlg::OnBtnNumPad)
ON_COMMAND(CD_BTN_PAGEUP, &CCdDlg::OnBtnPageUp)
ON_COMMAND(CD_BTN_PAGEDOWN, &CCdDlg::OnBtnPageDown)
END_MESSAGE_MAP()

CCdDlg::CCdDlg(CWnd* pParent) : CCeBasicDlg(pParent, IDD_CD, "cd", SkinTitle()) {}

CCdDlg::~CCdDlg() = default;

BOOL CCdDlg::OnInitDialog() {
  CCeBasicDlg::OnInitDialog();
  if (const CCdSkin* skin = g_pCdSkin) {
    m_hPanel = LoadSkinBitmap(skin->m_szBarbmp);
    m_hBtmBar = LoadSkinBitmap(skin->m_szBtmbar);
    m_hBar = LoadSkinBitmap(skin->m_szBar);
    m_hCda = LoadSkinBitmap(skin->m_szCda);
  }
  m_images.Load(Buttons());
  // The order matters: DrawPage copies from the background built here and draws the button
  // pictures loaded above.
  BuildPageBackground();
  DrawPage();
  BuildSkinRecord(g_pDvdPlaySkin);
  if (!m_pPlayDlg) {
    // The texts are filled first because the now-playing page is constructed with them.
    BuildCdStartTexts(m_texts);
    CreateScreen(m_pPlayDlg, IDD_DVDPLAY, this, MODE_DISC, m_texts);
    // A skinned screen shows itself as it is made; the page waits until a track is chosen.
    m_pPlayDlg->ShowWindow(SW_HIDE);
  }
  return TRUE;
}

// Holds the panel and the bottom bar but no rows or buttons, so that erasing a row from it brings
// back the bare panel.
void CCdDlg::BuildPageBackground() {
  m_page.Rebuild(*this);
  if (m_hPanel) DrawTransBmp(m_page.Dc(), nullptr, m_hPanel, 27, 88, kPanelLevel);
  if (m_hBtmBar) DrawTransBmp(m_page.Dc(), nullptr, m_hBtmBar, 0, 402, 255);
}

void CCdDlg::DrawPage() {
  // Copies from y 70 down to 480 only, which leaves the track and time texts above as they are.
  m_dcMem.BitBlt(0, 70, 800, 410, &m_page.Dc(), 0, 70, SRCCOPY);
  for (INT_PTR i = 0; i < Buttons().GetSize(); ++i) DrawButton(i);
}

void CCdDlg::DrawButton(INT_PTR i) {
  const SkinButton* button = SkinButtonAt(Buttons(), i);
  // While m_bReleasing is set, even a pressed button gets its up look. A button without a picture
  // is skipped.
  if (HBITMAP image = m_images.Get(i, !m_bReleasing && button->bPressed ? BUTTON_DOWN : BUTTON_UP))
    DrawTransBmp(m_dcMem, nullptr, image, button->rc.left, button->rc.top, 255);
}

// Takes the highlight from m_nSelRow, so callers change that before they redraw a row. The playing
// track keeps its own color even while it is held.
void CCdDlg::DrawRow(int row, const MediaItemRecord& record) {
  if (row < 0 || row >= kRowsPerPage) return;
  const RECT& r = kRowRects[row];
  m_page.Erase(*this, r);
  if (row == m_nSelRow && m_hBar) DrawTransBmp(m_dcMem, nullptr, m_hBar, r.left + kHighlightDx, r.top, 255);
  if (m_hCda) DrawTransBmp(m_dcMem, nullptr, m_hCda, r.left, r.top, 255);
  const COLORREF color = record.bPlaying ? kPlayingColor : row == m_nSelRow ? kHeldColor : kTextColor;
  DrawTextInRectEx(&m_dcMem, record.szName, r.left + kNameDx, r.top, r.right, r.bottom, &g_fontName, color, FALSE);
  InvalidateRect(&r);
}

// Draws the given page without changing m_nPage; callers set that themselves. With 8 tracks, page
// 1 shows indexes 6 and 7 in its first two rows and erases the other four, which may still show
// the page before.
void CCdDlg::DrawListPage(int page) {
  for (int row = 0; row < kRowsPerPage; ++row) {
    const int index = page * kRowsPerPage + row;
    if (index < m_tracks.Count()) {
      DrawRow(row, m_tracks.At(index));
    } else {
      m_page.Erase(*this, kRowRects[row]);
      InvalidateRect(&kRowRects[row]);
    }
  }
}

void CCdDlg::OnBtnPageUp() {
  if (m_nPage == 0) return;
  DrawListPage(--m_nPage);
}

void CCdDlg::OnBtnPageDown() {
  // The last page is (count - 1) / 6: 12 tracks end on page 1, 13 on page 2.
  if (m_tracks.Count() < kRowsPerPage || m_nPage >= (m_tracks.Count() - 1) / kRowsPerPage) return;
  DrawListPage(++m_nPage);
}

void CCdDlg::OnBtnNumPad() { CDvdManNumDlg::Toggle(m_pNumDlg, this, m_wTotalTracks, TRUE); }

void CCdDlg::OnLButtonDown(UINT nFlags, CPoint pt) {
  if (g_bBacksight) return;
  CCeBasicDlg::OnLButtonDown(nFlags, pt);
  // Setting a running timer again restarts it, so each touch puts off the return to the
  // now-playing page by the full ten seconds.
  SetTimer(kIdleTimer, kIdleMs);
  if (const int row = RowAt(kRowRects, pt); row >= 0) {
    // A row past the end of the list cannot be held.
    if (m_nPage * kRowsPerPage + row >= m_tracks.Count()) return;
    const int previous = m_nSelRow;
    // Changed before both redraws, so that the old row loses its highlight and the new one gets
    // it.
    m_nSelRow = row;
    if (previous >= 0 && m_nPage * kRowsPerPage + previous < m_tracks.Count())
      DrawRow(previous, m_tracks.At(m_nPage * kRowsPerPage + previous));
    DrawRow(row, m_tracks.At(m_nPage * kRowsPerPage + row));
  }
  if (const int i = FindUnpressedButton(Buttons(), pt); i >= 0) {
    SkinButton* button = SkinButtonAt(Buttons(), i);
    button->bPressed = 1;
    m_bTitleDown = TRUE;
    DrawButton(i);
    UpdateRect(&button->rc);
  }
}

// Rows and buttons act on the release over themselves.
void CCdDlg::OnLButtonUp(UINT nFlags, CPoint pt) {
  CCeBasicDlg::OnLButtonUp(nFlags, pt);
  const int held = m_nSelRow;
  if (held >= 0) {
    // Cleared before the redraw, so that the row is drawn without its highlight. The local copy
    // then decides whether the finger came up on the same row.
    m_nSelRow = -1;
    if (m_nPage * kRowsPerPage + held < m_tracks.Count()) DrawRow(held, m_tracks.At(m_nPage * kRowsPerPage + held));
    if (RowAt(kRowRects, pt) == held) PlayRow(held);
  }
  BOOL bTaken = FALSE;
  for (INT_PTR i = 0; i < Buttons().GetSize(); ++i) {
    SkinButton* button = SkinButtonAt(Buttons(), i);
    // The button under the finger keeps its bPressed, which marks it for PostPressedCommand at the
    // end.
    if (!button->bPressed || !PtInRect(&button->rc, pt)) continue;
    DrawButton(i);
    UpdateRect(&button->rc);
    m_bUpHandled = TRUE;
    bTaken = TRUE;
    break;
  }
  // The finger came up off the pressed button: the press is withdrawn here, so that no command
  // follows.
  if (!bTaken) {
    for (INT_PTR i = 0; i < Buttons().GetSize(); ++i) {
      SkinButton* button = SkinButtonAt(Buttons(), i);
      if (!button->bPressed) continue;
      button->bPressed = 0;
      DrawButton(i);
      UpdateRect(&button->rc);
    }
  }
  PostPressedCommand();
}

void CCdDlg::PostPressedCommand() { CommitPressedButton(*this, TakeReleasedButton(Buttons())); }

// Asks the MCU for the row's track and opens the now-playing page with its title. A record of
// another type, or one whose name is already the title in m_texts, does nothing and gives no beep.
void CCdDlg::PlayRow(int row) {
  const int index = m_nPage * kRowsPerPage + row;
  if (index >= m_tracks.Count()) return;
  const MediaItemRecord& record = m_tracks.At(index);
  if (record.bType != CD_TRACK_TYPE || SameMcuText(record.szName, m_texts.szTitle)) return;
  const int track = record.wFileIndex;
  m_abyKey[1] = MCU_MEDIA_KEY_NUMBER;
  // The number goes high byte first: 300 would be sent as 1 and 44.
  m_abyKey[2] = static_cast<BYTE>(track >> 8);
  m_abyKey[3] = static_cast<BYTE>(track & 0xFF);
  SendToMcu(4, COM_CPU_TO_MCU_KEY, m_abyKey);
  Beep();
  BuildTrackLine(m_texts.szTitle, track);
  // Artist and album are emptied so that the previous track's do not stay under the new title;
  // text records of code 18 are applied to m_texts later.
  BuildMediaLine(m_texts.szArtist, MEDIA_LABEL_ARTIST, u"");
  BuildMediaLine(m_texts.szAlbum, MEDIA_LABEL_ALBUM, u"");
  ShowPlayDlg();
}

// Makes the now-playing page if there is none, and leaves it alone if it is already visible. A
// hidden one gets its animation timer started again before it is shown.
void CCdDlg::ShowPlayDlg() {
  if (!m_pPlayDlg) {
    CreateScreen(m_pPlayDlg, IDD_DVDPLAY, this, MODE_DISC, m_texts);
  } else if (m_pPlayDlg->IsWindowVisible()) {
    return;
  } else {
    m_pPlayDlg->StartAnimTimer();
  }
  m_pPlayDlg->SendMessage(WM_SHOWWINDOW, SW_SHOW);
}

// Only the playing state counts here, while the idle timer accepts any state but stopped and
// paused.
void CCdDlg::ShowPlayInfoIfPlaying() {
  if (!m_pPlayDlg || m_pPlayDlg->GetPlayState() != PLAY_STATE_PLAYING) return;
  m_pPlayDlg->ShowWindow(SW_SHOWNORMAL);
  m_pPlayDlg->StartAnimTimer();
}

void CCdDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kIdleTimer && IsWindowVisible() && m_pPlayDlg && !m_pPlayDlg->IsWindowVisible()) {
    const BYTE state = m_pPlayDlg->GetPlayState();
    // When stopped or paused the list stays, and the timer is not killed, so the state is looked
    // at again ten seconds later.
    if (state != PLAY_STATE_STOPPED && state != PLAY_STATE_PAUSED) {
      KillTimer(kIdleTimer);
      m_pPlayDlg->StartAnimTimer();
      m_pPlayDlg->SendMessage(WM_SHOWWINDOW, SW_SHOW);
    }
  }
  CCeBasicDlg::OnTimer(nIDEvent);
}

LRESULT CCdDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // There is no test for visibility: media records update the track and the list while the page is
  // hidden too. The base class gets every message afterwards.
  switch (message) {
    case WM_USER_HIDEWINDOW: OnLeave(); break;
    case WM_USER_PLAYCLOSED: OnPlayClosed(); break;
    case WM_MCU_MEDIA: OnMcuMedia(LOBYTE(wParam), lParam); break;
    default: break;
  }
  return CCeBasicDlg::WindowProc(message, wParam, lParam);
}

// The number pad is destroyed, but the now-playing page is only hidden and keeps its state for the
// next time. The idle timer may still tick; OnTimer does nothing for a hidden page.
void CCdDlg::OnLeave() {
  m_bReleasing = TRUE;
  ReleaseTitleButtons();
  DestroyScreen(m_pNumDlg);
  if (m_pPlayDlg) m_pPlayDlg->ShowWindow(SW_HIDE);
  ShowWindow(SW_HIDE);
}

void CCdDlg::OnPlayClosed() {
  SetTimer(kIdleTimer, kIdleMs);
  // The user may have paged away, so the list returns to the page of the current track.
  m_nPage = PageOfTrack(m_nCurTrack);
  DrawListPage(m_nPage);
}

void CCdDlg::OnMcuMedia(BYTE code, LPARAM lParam) {
  const void* record = reinterpret_cast<const void*>(lParam);
  if (!record) return;
  switch (code) {
    case 2: OnElapsed(static_cast<const DWORD*>(record)); break;
    case 3: OnTrackInfo(static_cast<const BYTE*>(record)); break;
    case 18:  // nothing drawn
      ApplyMediaText(m_texts, *static_cast<const McuMediaTextRecord*>(record));
      break;
    default: break;  // the play state, repeat and list items are the now-playing page's
  }
}

void CCdDlg::DrawTitleText(LPCWSTR text, const RECT& r) {
  if (!m_hScreenBmp) return;
  // The old text is erased first, or the new one would be drawn over it.
  RestoreScreenRect(r.left, r.top, r.right, r.bottom);
  DrawTextInRect(&m_dcMem, text, r.left, r.top, r.right, r.bottom, &g_fontName, kTextColor);
  InvalidateRect(&r);
}

// The hours are not shown.
void CCdDlg::OnElapsed(const DWORD* hms) {
  WCHAR text[48];
  // The total comes from the last track record: 3 minutes 7 seconds into a track of 04:12 reads
  // 03:07/04:12.
  swprintf(text, 48, u"%02d:%02d/%s", static_cast<int>(hms[1]), static_cast<int>(hms[2]), m_szTotalTime);
  DrawTitleText(text, kTimeArea);
}

void CCdDlg::OnTrackInfo(const BYTE* info) {
  const int track = info[0];
  // Only a change of track redraws the list, so repeated records for the same track do not turn
  // the user's page back.
  if (track != m_nCurTrack) {
    m_nCurTrack = track;
    // Marked before the list is drawn, because DrawRow takes the playing color from the record.
    m_tracks.MarkPlaying(track);
    m_nPage = PageOfTrack(track);
    DrawListPage(m_nPage);
  }
  const int minutes = info[8] == kMediaUnknown ? 0 : info[8];
  const int seconds = info[9] == kMediaUnknown ? 0 : info[9];
  swprintf(m_szTotalTime, 16, u"%02d:%02d", minutes, seconds);
  // The disc's track count, high byte first: 0 and 14 give 14, and track 3 then reads 3/14.
  const int total = CCdTrackList::CapCount((info[5] << 8) | info[6]);
  WCHAR text[16];
  swprintf(text, 16, u"%d/%d", track, total);
  DrawTitleText(text, kTrackArea);
  // A count of 0 leaves the present list in place.
  if (total != 0 && total != m_wTotalTracks) {
    // A new disc: its list starts from its first page, whichever track plays.
    m_wTotalTracks = static_cast<WORD>(total);
    m_tracks.Build(total, m_nCurTrack);
    m_nPage = 0;
    DrawListPage(0);
  }
}

void CCdDlg::OnDestroy() {
  CCeBasicDlg::OnDestroy();
  m_tracks.Clear();
  m_images.Release();
  for (HBITMAP* picture : {&m_hBar, &m_hCda, &m_hPanel, &m_hBtmBar}) DeleteSkinBitmap(*picture);
  // DestroyScreen accepts a null pointer and clears the one it is given, so a number pad already
  // destroyed in OnLeave does no harm here.
  DestroyScreen(m_pPlayDlg);
  DestroyScreen(m_pNumDlg);
  m_page.Release();
}
