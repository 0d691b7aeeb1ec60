// The now-playing page: its set-up and drawing, its touches and buttons, its timers. What the
// media module reports is DvdPlayMedia.cpp.
#include "DvdPlayDlg.h"

#include <common.h>
#include <language.h>
#include "DvdPlayAreas.h"
#include "MediaKeys.h"
#include "shell/core/base/ShellModes.h"
#include "shell/core/base/ShellState.h"
#include "shell/core/base/skin_records.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/common/ButtonFire.h"
#include "skin/draw_text.h"
#include "skin/screen_state.h"
#include "skin/skin_bitmaps.h"

using namespace dvdplay;

int CDvdPlayDlg::s_nDiscFrame = 0;

namespace {

constexpr COLORREF kTextColor = RGB(255, 255, 255);
constexpr COLORREF kBarTrack = 0x404040;
// A COLORREF holds blue, green and red from the high byte down: blue 0x18, green 0x77, red 0x1A, a
// dark green.
constexpr COLORREF kBarFill = 0x18771A;
constexpr int kPanelLevel = 230;
// Equals the height of kBarRect, 342 - 328; the two have to change together.
constexpr int kBarHeight = 14;
constexpr DWORD kPressShowMs = 50;
// A position in the skin's button list counted from 0, not a command id, so it depends on the
// order of the skin's buttons.
constexpr INT_PTR kRepeatButton = 7;  // the eighth of the list

const char* SkinTitle() { return g_pDvdPlaySkin ? g_pDvdPlaySkin->m_szTitle : nullptr; }

CPtrArray& Buttons() { return ButtonsOf(g_pDvdPlaySkin); }

}  // namespace

BEGIN_MESSAGE_MAP(CDvdPlayDlg, CCeBasicDlg)
ON_WM_DESTROY()
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_ACTIVATE()
ON_COMMAND(DVDPLAY_BTN_PREV, &CDvdPlayDlg::OnBtnPrev)
ON_COMMAND(DVDPLAY_BTN_NEXT, &CDvdPlayDlg::OnBtnNext)
ON_COMMAND(DVDPLAY_BTN_KEY11, &CDvdPlayDlg::OnBtnKey11)
ON_COMMAND(DVDPLAY_BTN_KEY10, &CDvdPlayDlg::OnBtnKey10)
ON_COMMAND(DVDPLAY_BTN_KEY14, &CDvdPlayDlg::OnBtnKey14)
ON_COMMAND(DVDPLAY_BTN_KEY15, &CDvdPlayDlg::OnBtnKey15)
ON_COMMAND(DVDPLAY_BTN_FUNCTION, &CDvdPlayDlg::OnBtnFunction)
ON_COMMAND(DVDPLAY_BTN_KEY16, &CDvdPlayDlg::OnBtnKey16)
ON_COMMAND(DVDPLAY_BTN_KEY17, &CDvdPlayDlg::OnBtnKey17)
ON_COMMAND(DVDPLAY_BTN_BACK, &CDvdPlayDlg::OnBtnBack)
ON_COMMAND(DVDPLAY_BTN_CLOSE, &CDvdPlayDlg::OnBtnClose)
END_MESSAGE_MAP()

CDvdPlayDlg::CDvdPlayDlg(CWnd* pParent, UINT nSourceMode, const MediaTexts& texts)
    : CCeBasicDlg(pParent, IDD_DVDPLAY, "dvdplay", SkinTitle()),
      m_pParent(pParent),
      m_nSourceMode(nSourceMode),
      m_texts(texts) {
  // The texts are copied from the caller, so each line is cut at its last character to make sure
  // that it ends.
  m_texts.szTitle[MEDIA_LINE_CHARS - 1] = m_texts.szArtist[MEDIA_LINE_CHARS - 1] =
      m_texts.szAlbum[MEDIA_LINE_CHARS - 1] = 0;
  // The unique_ptr takes over the array that GetLanCharacter returns. An entry may be null, which
  // ShowTip checks.
  for (int i = 0; i < PLAY_TEXT_COUNT; ++i) m_apszText[i].reset(GetLanCharacter("dvdman", kPlayTextKeys[i]));
  m_bShowLoud = TRUE;
}

CDvdPlayDlg::~CDvdPlayDlg() = default;

// The pictures have to be loaded before the background and the page are built from them. The text
// lines come last, because DrawPage copies the background over their places.
BOOL CDvdPlayDlg::OnInitDialog() {
  CCeBasicDlg::OnInitDialog();
  if (const CDvdPlaySkin* skin = g_pDvdPlaySkin) {
    m_hBar = LoadSkinBitmap(skin->m_szBar);
    m_hBtmBar = LoadSkinBitmap(skin->m_szBtmbar);
    m_hSd = LoadSkinBitmap(skin->m_szSd);
    m_hUsb = LoadSkinBitmap(skin->m_szUsb);
    m_hCd = LoadSkinBitmap(skin->m_szCd);
    LoadSkinBitmaps(m_ahFreq, skin->m_aszFreq);
    m_hStopFreq = LoadSkinBitmap(skin->m_szStopfreq);
    LoadSkinBitmaps(m_ahRpt, skin->m_aszRpt);
  }
  m_images.Load(Buttons());
  BuildPageBackground();
  DrawPage();
  // The lines are drawn only when all three are filled. If even one is empty, none is drawn and
  // the MCU is asked for the information instead.
  if (m_texts.szTitle[0] && m_texts.szArtist[0] && m_texts.szAlbum[0]) {
    DrawTitle(m_texts.szTitle);
    DrawLine(m_texts.szArtist, kArtistRect);
    DrawLine(m_texts.szAlbum, kAlbumRect);
  } else {
    SendKey(MCU_MEDIA_KEY_INFO);
  }
  return TRUE;
}

// What is drawn here becomes part of the background that Erase brings back, so only fixed parts
// belong in it.
void CDvdPlayDlg::BuildPageBackground() {
  m_page.Rebuild(*this);
  if (m_hBar) DrawTransBmp(m_page.Dc(), nullptr, m_hBar, 18, 78, kPanelLevel);
  if (m_hBtmBar) DrawTransBmp(m_page.Dc(), nullptr, m_hBtmBar, 0, 402, 255);
}

HBITMAP CDvdPlayDlg::SourceIcon() const {
  switch (m_nSourceMode) {
    case MODE_USB: return m_hUsb;
    case MODE_SD: return m_hSd;
    case MODE_DISC: return m_hCd;
    default: return nullptr;
  }
}

// The title strip above stays the base's.
void CDvdPlayDlg::DrawPage() {
  // Copies rows 70 to 479, which leaves the strip of 70 rows above untouched.
  m_dcMem.BitBlt(0, 70, 800, 410, &m_page.Dc(), 0, 70, SRCCOPY);
  if (HBITMAP icon = SourceIcon()) DrawTransBmp(m_dcMem, nullptr, icon, 0, 0, 255);
  for (INT_PTR i = 0; i < Buttons().GetSize(); ++i) {
    const SkinButton* button = SkinButtonAt(Buttons(), i);
    if (HBITMAP image = m_images.Get(i, button->bPressed ? BUTTON_DOWN : BUTTON_UP))
      DrawTransBmp(m_dcMem, nullptr, image, button->rc.left, button->rc.top, 255);
  }
}

void CDvdPlayDlg::SetSourceIcon(UINT nSourceMode) {
  m_nSourceMode = nSourceMode;
  // Without a screen bitmap only the mode is kept; DrawPage picks the icon from it when the page
  // is set up.
  if (!m_hScreenBmp) return;
  // The strip is rebuilt from the bottom up: background, title buttons, icon, then the volume on
  // top.
  RestoreScreenRect(kSourceRect.left, kSourceRect.top, kSourceRect.right, kSourceRect.bottom);
  // The title button and the volume indicator that share the strip come back with the icon.
  RedrawTitleButtonsIn(kSourceRect);
  if (HBITMAP icon = SourceIcon()) DrawTransBmp(m_dcMem, nullptr, icon, 0, 0, 255);
  if (m_bVolumeShown) DrawVolume();
  InvalidateRect(&kSourceRect);
}

void CDvdPlayDlg::RedrawTitleButtonsIn(const RECT& r) {
  for (INT_PTR i = 0; i < TitleButtons()->GetSize(); ++i) {
    RECT overlap;
    if (IntersectRect(&overlap, &SkinButtonAt(*TitleButtons(), i)->rc, &r)) DrawTitleButton(static_cast<int>(i));
  }
}

void CDvdPlayDlg::StartAnimTimer() { SetTimer(kAnimTimer, kAnimMs); }

// Brings back the page background in one rectangle of the memory image. Most callers then draw in
// it and invalidate it themselves.
void CDvdPlayDlg::Erase(const RECT& r) { m_page.Erase(*this, r); }

void CDvdPlayDlg::DrawCentred(LPCWSTR text, const RECT& r) {
  DrawTextInRect(&m_dcMem, text, r.left, r.top, r.right, r.bottom, &g_fontName, kTextColor);
}

void CDvdPlayDlg::DrawLine(LPCWSTR text, const RECT& r) {
  Erase(r);
  DrawTextInRectEx(&m_dcMem, text, r.left, r.top, r.right, r.bottom, &g_fontName, kTextColor, FALSE);
  InvalidateRect(&r);
}

// The title line drawn last is the one a text reset brings back.
void CDvdPlayDlg::DrawTitle(LPCWSTR title) {
  // The test compares pointers, not texts: a caller that passes m_szTitle itself only redraws it,
  // without copying the buffer onto itself. A longer title is cut to fit.
  if (title != m_szTitle) lstrcpynW(m_szTitle, title, MEDIA_TITLE_CHARS);
  DrawLine(m_szTitle, kTitleRect);
}

void CDvdPlayDlg::DrawTime(int seconds, const RECT& r) {
  WCHAR text[32];
  // 3725 seconds give 3725 / 3600 = 1, 125 / 60 = 2 and a rest of 5, shown as 01:02:05.
  swprintf(text, 32, u"%02d:%02d:%02d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
  Erase(r);
  DrawCentred(text, r);
  InvalidateRect(&r);
}

void CDvdPlayDlg::DrawProgress(int seconds) {
  const int width = ProgressFillWidth(seconds, m_nTotalTime);
  Erase(kBarRect);
  // The whole track is painted first and the filled part over it, so a width of 0 leaves an empty
  // bar.
  m_dcMem.FillSolidRect(kBarRect.left, kBarRect.top, PROGRESS_WIDTH, kBarHeight, kBarTrack);
  if (width > 0) m_dcMem.FillSolidRect(kBarRect.left, kBarRect.top, width, kBarHeight, kBarFill);
  UpdateRect(&kBarRect);
}

// A second tip within 3 s replaces the first and starts the time anew, since both use the same
// timer.
void CDvdPlayDlg::ShowTip(PlayText text) {
  Erase(kTipRect);
  if (m_apszText[text]) DrawCentred(m_apszText[text].get(), kTipRect);
  InvalidateRect(&kTipRect);
  SetTimer(kTipTimer, kTipMs);
}

// This tip has its own place and timer, so it can stand beside one from ShowTip without either
// clearing the other.
void CDvdPlayDlg::ShowModeTip(const char* key) {
  Erase(kModeRect);
  // Fetched for the moment only: the tips change seldom.
  if (std::unique_ptr<WCHAR[]> text{GetLanCharacter("dvdman", key)}) DrawCentred(text.get(), kModeRect);
  InvalidateRect(&kModeRect);
  SetTimer(kModeTimer, kTipMs);
}

// Changes the memory image only; the caller has to bring kDiscRect to the screen, as AnimateDisc
// does.
void CDvdPlayDlg::DrawDiscPicture(HBITMAP picture) {
  Erase(kDiscRect);
  if (picture) DrawTransBmp(m_dcMem, nullptr, picture, kDiscRect.left, kDiscRect.top, 255);
}

void CDvdPlayDlg::AnimateDisc() {
  // The counter stands at 3 after the last picture, so it has to wrap before it is used as an
  // index; the pictures run 0, 1, 2, 0.
  if (s_nDiscFrame >= 3) s_nDiscFrame = 0;
  DrawDiscPicture(m_ahFreq[s_nDiscFrame]);
  UpdateRect(&kDiscRect);
  ++s_nDiscFrame;
}

// The eighth button doubles as the repeat icon: with a repeat on, its picture comes from the
// repeat set.
void CDvdPlayDlg::DrawButton(INT_PTR i) {
  const SkinButton* button = SkinButtonAt(Buttons(), i);
  Erase(button->rc);
  const int repeatPair = RepeatPictureOf(m_nRepeat);
  if (i == kRepeatButton && repeatPair >= 0) {
    // Folder repeat, state 5, gives pair 4: picture 4 is up and picture 5 pressed. The choice
    // rests on m_bReleasing alone, not on bPressed, so that flag has to be right before the call.
    if (HBITMAP picture = m_ahRpt[m_bReleasing ? repeatPair : repeatPair + 1])
      DrawTransBmp(m_dcMem, nullptr, picture, kRepeatRect.left, kRepeatRect.top, 255);
    return;
  }
  const ButtonLook look = !m_bReleasing && button->bPressed ? BUTTON_DOWN : BUTTON_UP;
  if (HBITMAP image = m_images.Get(i, look))
    DrawTransBmp(m_dcMem, nullptr, image, button->rc.left, button->rc.top, 255);
}

void CDvdPlayDlg::SetSeekPosition(int x) {
  const int position = SeekPositionAt(x, m_nTotalTime);
  // A place that gives no position above 0 is ignored: the last chosen place and the seek flags
  // stay as they were.
  if (position <= 0) return;
  m_nSeekPos = position;
  DrawProgress(position);
  DrawTime(position, kElapsedRect);
  m_bNotSeeking = FALSE;
  m_bSeekFinger = TRUE;
  // The hold of a seek sent a moment ago ends with the finger's release, not in the middle of
  // the next drag.
  KillTimer(kSeekTimer);
}

// The page acts on the press: a button shows down for a moment and fires at once.
void CDvdPlayDlg::OnLButtonDown(UINT nFlags, CPoint pt) {
  if (g_bBacksight || g_BacklightStatus == 0) return;
  // Cleared on each accepted press; only SetSeekPosition sets it again, so a tap beside the bar
  // sends no seek on release.
  m_bSeekFinger = FALSE;
  SendTouch(FALSE, pt.x, pt.y);
  CCeBasicDlg::OnLButtonDown(nFlags, pt);
  if (const int i = FindUnpressedButton(Buttons(), pt); i >= 0) {
    SkinButton* button = SkinButtonAt(Buttons(), i);
    button->bPressed = 1;
    DrawButton(i);
    UpdateRect(&button->rc);
    // Holds up the window's thread so that the down picture can be seen. UpdateRect has to come
    // before it, or the picture would not show in time.
    Sleep(kPressShowMs);
    // From here DrawButton picks the up picture, while bPressed stays set for TakeReleasedButton
    // below.
    m_bReleasing = TRUE;
    DrawButton(i);
    UpdateRect(&button->rc);
  }
  // The touch area reaches 10 pixels above and below the bar, which makes it easier to hit.
  if (PtInRect(&kProgressTouchRect, pt)) SetSeekPosition(pt.x);
  CCeBasicDlg::OnLButtonUp(nFlags, pt);
  // Comes last, so the up picture is drawn and the base has had its release before the command
  // goes out.
  CommitPressedButton(*this, TakeReleasedButton(Buttons()));
}

void CDvdPlayDlg::OnMouseMove(UINT, CPoint pt) {
  // Beyond the ends of the bar, x 50 to 760, the drag keeps its last place. The height is not
  // checked, so the finger may slide off the bar.
  if (m_bSeekFinger && pt.x >= kBarRect.left && pt.x <= kBarRect.right) SetSeekPosition(pt.x);
}

void CDvdPlayDlg::OnLButtonUp(UINT nFlags, CPoint pt) {
  CCeBasicDlg::OnLButtonUp(nFlags, pt);
  // Stands before the seek test, so the MCU also gets the release of a touch that was no seek.
  SendTouch(TRUE, pt.x, pt.y);
  // Only the finger that chose the place sends it: a button tapped while the bar still holds a
  // sent seek's place would otherwise send that seek again before its own key.
  if (!m_bSeekFinger) return;
  m_bSeekFinger = FALSE;
  // The place goes out as hours, minutes and seconds: 3725 becomes 1, 2 and 3725 - 3600 - 120 = 5.
  const int hours = (m_nSeekPos / 3600) & 0xFF;
  const int minutes = (m_nSeekPos - hours * 3600) / 60;
  const BYTE seek[5] = {MCU_KEY_SRC_MEDIA, MCU_MEDIA_KEY_SEEK, static_cast<BYTE>(hours), static_cast<BYTE>(minutes),
                        static_cast<BYTE>((m_nSeekPos - hours * 3600 - minutes * 60) & 0xFF)};
  SendToMcu(5, COM_CPU_TO_MCU_KEY, seek);
  // The MCU's elapsed time lags behind the seek for a moment: the bar keeps the chosen place.
  SetTimer(kSeekTimer, kSeekHoldMs);
}

void CDvdPlayDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CCeBasicDlg::OnActivate(nState, pWndOther, bMinimized);
  // WA_ACTIVE does not cover activation by a mouse click, which has its own value, so a click does
  // not post these messages.
  if (nState != WA_ACTIVE) return;
  PostMessage(WM_USER_LOUDNESS, g_McuSettings[MCU_SETTING_LOUDNESS]);
  if (g_bMute) PostMessage(WM_USER_VOLUME, 0, 0);
}

// The tip, seek and mode timers kill themselves and so run once. The animation timer goes on until
// it is killed elsewhere, as on close or destroy.
void CDvdPlayDlg::OnTimer(UINT_PTR nIDEvent) {
  switch (nIDEvent) {
    case kTipTimer:
      KillTimer(kTipTimer);
      Erase(kTipRect);
      InvalidateRect(&kTipRect);
      break;
    case kAnimTimer: AnimateDisc(); break;
    case kSeekTimer:
      KillTimer(kSeekTimer);
      // The hold after a sent seek is over.
      m_bNotSeeking = TRUE;
      break;
    case kModeTimer:
      KillTimer(kModeTimer);
      Erase(kModeRect);
      InvalidateRect(&kModeRect);
      break;
    default: break;
  }
  CCeBasicDlg::OnTimer(nIDEvent);
}

// The first byte of m_abyKey is the fixed media source, so only the key byte changes and two bytes
// are sent.
void CDvdPlayDlg::SendKey(BYTE key) {
  m_abyKey[1] = key;
  SendToMcu(2, COM_CPU_TO_MCU_KEY, m_abyKey);
}

void CDvdPlayDlg::OnBtnPrev() {
  ShowTip(PLAY_TEXT_LAST);
  SendKey(MCU_MEDIA_KEY_PREV);
}

void CDvdPlayDlg::OnBtnNext() {
  ShowTip(PLAY_TEXT_NEXT);
  SendKey(MCU_MEDIA_KEY_NEXT);
}

void CDvdPlayDlg::OnBtnFunction() {
  // SendStrToMcu is given no length, so the closing 0 marks the end of the key.
  const char audioKey[3] = {MCU_KEY_SRC_SYSTEM, MCU_KEY_AUDIO, 0};
  SendStrToMcu(COM_CPU_TO_MCU_KEY, audioKey);
}

void CDvdPlayDlg::OnBtnKey16() {
  // Set before the key goes out, so the MCU's report finds it in place and can choose the right
  // tip.
  m_byLastToggle = kToggleRepeat;
  SendKey(MCU_MEDIA_KEY_REPEAT);
}

void CDvdPlayDlg::OnBtnKey17() {
  m_byLastToggle = kToggleRandom;
  SendKey(MCU_MEDIA_KEY_RANDOM);
}

// The page stays up: the mode change the MCU answers with hides every screen.
void CDvdPlayDlg::OnBtnBack() {
  OnBtnHome();
  // SendMessage returns only after the owner has handled the close.
  m_pParent->SendMessage(WM_USER_PLAYCLOSED);
}

// The page is hidden, not destroyed, so its state stays for the next showing. The tip is erased
// from the image so that it does not come back then, and the owner is told once the page is
// already hidden.
void CDvdPlayDlg::OnBtnClose() {
  SendKey(MCU_MEDIA_KEY_CLOSED);
  ShowWindow(SW_HIDE);
  KillTimer(kAnimTimer);
  Erase(kTipRect);
  m_pParent->SendMessage(WM_USER_PLAYCLOSED);
}

void CDvdPlayDlg::OnDestroy() {
  KillTimer(kAnimTimer);
  KillTimer(kTipTimer);
  CCeBasicDlg::OnDestroy();
  m_images.Release();
  DeleteSkinBitmaps(m_ahFreq);
  DeleteSkinBitmaps(m_ahRpt);
  // The list holds the members' addresses, so DeleteSkinBitmap works on the members themselves and
  // not on copies of the handles.
  for (HBITMAP* picture : {&m_hStopFreq, &m_hBar, &m_hBtmBar, &m_hSd, &m_hUsb, &m_hCd}) DeleteSkinBitmap(*picture);
  m_page.Release();
  for (auto& text : m_apszText) text.reset();
}
