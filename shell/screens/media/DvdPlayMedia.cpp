// The now-playing page's side of what the media module reports (WM_MCU_MEDIA) and of the main
// window's notifications: play state, time, track, repeat and random, the playing item, the
// texts, the remote's digits, the loudness and the track tips.
#include <common.h>
#include "DvdPlayAreas.h"
#include "DvdPlayDlg.h"
#include "shell/messages/ShellMessages.h"
#include "skin/draw_text.h"
#include "skin/screen_state.h"

using namespace dvdplay;

namespace {

// The only two random values with a picture of their own; for any other value OnRepeatRandom
// leaves the button's place erased and shows no tip.
constexpr BYTE kRandomOff = 2, kRandomOn = 15;
constexpr INT_PTR kRepeatButton = 7, kRandomButton = 8;  // the eighth and ninth of the list

}  // namespace

// Each message handled here still goes on to the base class afterwards, so a case adds to the base
// handling and does not replace it.
LRESULT CDvdPlayDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_USER_HIDEWINDOW:
      ShowWindow(SW_HIDE);
      // Neither the animation nor a tip may go on ticking behind a hidden page. The browser calls
      // StartAnimTimer when it shows the page again.
      KillTimer(kAnimTimer);
      KillTimer(kTipTimer);
      break;
    case WM_USER_CLOCKTICK: DrawClock(); break;
    case WM_USER_VOLUME: DrawVolume(); break;
    case WM_USER_LOUDNESS: OnLoudness(wParam); break;
    // The low byte picks the tip: 1 for the next track, 0 for the previous one. Other values show
    // nothing.
    case WM_USER_TRACKTIP:
      if (LOBYTE(wParam) == 1)
        ShowTip(PLAY_TEXT_NEXT);
      else if (LOBYTE(wParam) == 0)
        ShowTip(PLAY_TEXT_LAST);
      break;
    case WM_USER_TELECONTROLKEY: OnRemoteDigit(wParam); break;
    case WM_MCU_MEDIA: OnMcuMedia(LOBYTE(wParam), lParam); break;
    default: break;
  }
  return CCeBasicDlg::WindowProc(message, wParam, lParam);
}

// Every code but the play-page menu carries a record of the shell's own; a message without one
// (none arrives from another program) is passed over.
void CDvdPlayDlg::OnMcuMedia(BYTE code, LPARAM lParam) {
  const void* record = reinterpret_cast<const void*>(lParam);
  if (!record) return;
  const BYTE* bytes = static_cast<const BYTE*>(record);
  switch (code) {
    case 1: OnPlayState(bytes[0]); break;
    case 2: OnElapsed(static_cast<const DWORD*>(record)); break;
    case 3: OnTrackInfo(bytes); break;
    case 5: OnRepeatRandom(bytes[0], bytes[1]); break;
    case 17: OnPlayingItem(static_cast<const MediaItemRecord*>(record)); break;
    case 18: OnMediaText(static_cast<const McuMediaTextRecord*>(record)); break;
    default: break;
  }
}

void CDvdPlayDlg::OnPlayState(int state) {
  // A repeated report of the same state ends here, so it neither restarts the timers nor brings
  // back a tip that has gone.
  if (state == m_nPlayState) return;
  // The timer set for "play" must go before the new state's text is drawn, or it could still run
  // out on that text.
  KillTimer(kTipTimer);
  Erase(kTipRect);
  m_nPlayState = state;
  switch (state) {
    case PLAY_STATE_STOPPED:
      KillTimer(kAnimTimer);
      DrawDiscPicture(m_hStopFreq);
      InvalidateRect(&kDiscRect);
      // OnTrackInfo draws no track number while the state is stopped, so the place stays empty
      // until play starts.
      Erase(kTrackRect);
      InvalidateRect(&kTrackRect);
      break;
    case PLAY_STATE_PLAYING:
      SetTimer(kAnimTimer, kAnimMs);
      SetTimer(kTipTimer, kTipMs);  // "play" shows for a moment only
      break;
    case PLAY_STATE_PAUSED:
      KillTimer(kAnimTimer);
      DrawDiscPicture(m_hStopFreq);
      InvalidateRect(&kDiscRect);
      break;
    default: break;
  }
  // The text appears only if the state has one and it was loaded. A non-zero speed is added to it,
  // so 4 puts "4X" after the text.
  const PlayStateTip tip = TipOfPlayState(state);
  if (tip.text != PLAY_TEXT_NONE && m_apszText[tip.text]) {
    WCHAR text[64];
    if (tip.nSpeed)
      swprintf(text, 64, u"%s %dX", m_apszText[tip.text].get(), tip.nSpeed);
    else
      lstrcpynW(text, m_apszText[tip.text].get(), 64);
    DrawCentred(text, kTipRect);
  }
  // Needed without a new text too, because the old tip was erased above.
  InvalidateRect(&kTipRect);
}

// A seek is being chosen or has just been sent: the bar stays where the finger put it.
void CDvdPlayDlg::OnElapsed(const DWORD* hms) {
  if (!m_bNotSeeking) return;
  // The record holds hours, minutes and seconds: 0, 3, 25 gives 205 seconds.
  const int seconds = static_cast<int>(hms[0] * 3600 + hms[1] * 60 + hms[2]);
  DrawProgress(seconds);
  DrawTime(seconds, kElapsedRect);
}

void CDvdPlayDlg::OnTrackInfo(const BYTE* info) {
  // Bytes 1 and 2 hold the track, high byte first: 1 and 44 give 300. Byte 0, when it is not zero,
  // takes precedence below.
  int track = (info[1] << 8) | info[2];
  if (info[0] != 0) {
    track = info[0];
    // The title is rebuilt only when the track changes, so repeated reports leave a name drawn by
    // OnPlayingItem in place.
    if (track != m_nCurTrack) {
      m_nCurTrack = track;
      WCHAR title[MEDIA_TITLE_CHARS];
      BuildTrackLine(title, track);
      DrawTitle(title);
    }
  }
  m_wTotalTracks = static_cast<WORD>((info[5] << 8) | info[6]);
  // KeepFor is given the track shown so far, so this has to run before m_wShownTrack takes the new
  // one.
  if (!m_digits.KeepFor(track, m_wTotalTracks, m_wShownTrack)) {
    m_digits.Clear();
    Erase(kDigitsRect);
    InvalidateRect(&kDigitsRect);
  }
  // With no total, or a track beyond it, the number on the screen and m_wShownTrack both stay as
  // they were.
  if (m_wTotalTracks != 0 && track <= m_wTotalTracks) {
    m_wShownTrack = static_cast<WORD>(track);
    Erase(kTrackRect);
    // Track 0 or a stopped state leaves the place blank, though m_wShownTrack has been updated.
    if (track != 0 && m_nPlayState != PLAY_STATE_STOPPED) {
      WCHAR text[16];
      swprintf(text, 16, u"%d/%d", track, m_wTotalTracks);
      DrawCentred(text, kTrackRect);
    }
    InvalidateRect(&kTrackRect);
  }
  // An unknown time keeps the last total on the screen. Known bytes 1, 2, 3 give 3723 seconds.
  if (IsTotalTimeKnown(info[7], info[8], info[9])) {
    m_nTotalTime = info[7] * 3600 + info[8] * 60 + info[9];
    DrawTime(m_nTotalTime, kTotalRect);
  }
}

void CDvdPlayDlg::OnRepeatRandom(int repeat, int random) {
  if (repeat != m_nRepeat) {
    m_nRepeat = repeat;
    Erase(kRepeatRect);
    // A negative result means the mode has no picture in m_ahRpt, and the plain button picture is
    // drawn in its place.
    const int pair = RepeatPictureOf(repeat);
    const HBITMAP picture = pair >= 0 ? m_ahRpt[pair] : m_images.Get(kRepeatButton, BUTTON_UP);
    if (picture) DrawTransBmp(m_dcMem, nullptr, picture, kRepeatRect.left, kRepeatRect.top, 255);
    InvalidateRect(&kRepeatRect);
    InvalidateRect(&kModeRect);
    // The tip shows only if repeat was the last mode toggled. Otherwise the picture changes
    // without one.
    if (m_byLastToggle == kToggleRepeat)
      ShowModeTip(repeat == 3 ? "repeata" : repeat == 4 ? "repeats" : repeat == 5 ? "repeatd" : "repeatoff");
  }
  if (random != m_byRandom) {
    m_byRandom = static_cast<BYTE>(random);
    Erase(kRandomRect);
    const HBITMAP picture = random == kRandomOff  ? m_images.Get(kRandomButton, BUTTON_UP)
                            : random == kRandomOn ? m_images.Get(kRandomButton, BUTTON_DOWN)
                                                  : nullptr;
    if (picture) DrawTransBmp(m_dcMem, nullptr, picture, kRandomRect.left, kRandomRect.top, 255);
    InvalidateRect(&kRandomRect);
    InvalidateRect(&kModeRect);
    if (m_byLastToggle == kToggleRandom && (random == kRandomOff || random == kRandomOn))
      ShowModeTip(random == kRandomOn ? "radomon" : "radomoff");
  }
}

void CDvdPlayDlg::OnPlayingItem(const MediaItemRecord* item) {
  // Records of items that are not playing arrive with the same code and must not change the title.
  if (item->bPlaying != 1) return;
  WCHAR title[MEDIA_TITLE_CHARS];
  BuildMediaLine(title, MEDIA_LABEL_SONG, item->szName);
  DrawTitle(title);
}

void CDvdPlayDlg::OnMediaText(const McuMediaTextRecord* text) {
  WCHAR line[MEDIA_LINE_CHARS];
  switch (text->bKind) {
    case 2:
      BuildMediaLine(line, MEDIA_LABEL_ARTIST, text->szText);
      DrawLine(line, kArtistRect);
      break;
    case 3:
      BuildMediaLine(line, MEDIA_LABEL_ALBUM, text->szText);
      DrawLine(line, kAlbumRect);
      break;
    // Kind 255 drops the reported texts: the title goes back to m_szTitle, and the album and
    // artist lines are redrawn without the record's text.
    case 255:
      DrawTitle(m_szTitle);
      BuildMediaLine(line, MEDIA_LABEL_ALBUM, u"");
      DrawLine(line, kAlbumRect);
      BuildMediaLine(line, MEDIA_LABEL_ARTIST, u"");
      DrawLine(line, kArtistRect);
      break;
    default: break;
  }
}

// The MCU acts on the remote's digits itself; the page only shows them until the track report
// settles them.
void CDvdPlayDlg::OnRemoteDigit(WPARAM digit) {
  if (!m_digits.Append(static_cast<UINT>(digit))) return;
  WCHAR text[16];
  // The whole number entered so far is drawn again, not just the new digit. OnTrackInfo clears it
  // once KeepFor no longer holds on to it.
  swprintf(text, 16, u"%d", m_digits.Value());
  DrawLine(text, kDigitsRect);
}

void CDvdPlayDlg::OnLoudness(WPARAM on) {
  // The background comes back first, so "off" needs no drawing of its own. The picture follows
  // only if loudness is on, m_bShowLoud is set and the bitmap was loaded.
  RestoreScreenRect(kLoudRect.left, kLoudRect.top, kLoudRect.right, kLoudRect.bottom);
  if (on && m_bShowLoud && g_hLoudBmp) DrawTransBmp(m_dcMem, nullptr, g_hLoudBmp, kLoudRect.left, kLoudRect.top, 255);
  InvalidateRect(&kLoudRect);
}
