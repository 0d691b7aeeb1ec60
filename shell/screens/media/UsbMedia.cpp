// The media browser's side of what the media module reports (WM_MCU_MEDIA) and of the main
// window's notifications: the page's items, the folder, position, category and list status, the
// play status and the texts handed to the now-playing page.
#include "DvdManNumDlg.h"
#include "DvdPlayDlg.h"
#include "MediaKeys.h"
#include "UsbAreas.h"
#include "UsbDlg.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/common/ModelessScreen.h"
#include "skin/draw_text.h"
#include "skin/screen_state.h"

using namespace usb;

namespace {

constexpr int kMediaStateVideoList = 20;  // the media module keeps the screen to itself
constexpr BYTE kMediaUnknown = 0xA5;
constexpr WORD kNoFile = 0xFFFF;
constexpr DWORD kItemPaceMs = 10;
constexpr COLORREF kTextColor = 0xFFFFFF;

}  // namespace

LRESULT CUSBDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_nPlayState == kMediaStateVideoList) return CCeBasicDlg::WindowProc(message, wParam, lParam);
  switch (message) {
    case WM_USER_SKINCHANGE: OnSkinChange(); break;
    case WM_USER_HIDEWINDOW: OnLeave(); break;
    case WM_USER_PLAYCLOSED: ResetTimer(); break;
    case WM_USER_VOLUME:
      KillTimer(kMessageTimer);
      DrawVolume();
      break;
    case WM_USER_TELECONTROLKEY:
      if (m_pPlayDlg && m_pPlayDlg->GetSafeHwnd()) m_pPlayDlg->PostMessage(message, wParam, lParam);
      break;
    case WM_MCU_MEDIA: OnMcuMedia(LOBYTE(wParam), lParam); break;
    default: break;  // the clock tick and 0x4810 draw nothing here
  }
  return CCeBasicDlg::WindowProc(message, wParam, lParam);
}

void CUSBDlg::OnLeave() {
  KillTimer(kIdleTimer);
  ShowWindow(SW_HIDE);
  m_bReleasing = TRUE;
  ReleaseTitleButtons();
  m_bVolumeShown = FALSE;
  m_bActive = FALSE;
  DestroyScreen(m_pNumDlg);
  DestroyPlayDlg();
}

// The old wallpaper goes with its picture: the browser lives as long as the shell, through any
// number of wallpaper changes.
void CUSBDlg::OnSkinChange() {
  ReloadWallpaper();
  BuildMemDC();
  BuildPageBackground();
  DrawPage();
  DrawSourceHeader();
  for (int row = 1; row <= kRows; ++row)
    if (const MediaItemRecord* item = m_list.AtRow(row)) ShowPageItem(row, *item);
  DrawCategoryTab();
  Invalidate();
}

void CUSBDlg::OnMcuMedia(BYTE code, LPARAM lParam) {
  switch (code) {
    case 7: return OnCategory(static_cast<int>(lParam));
    case 8: return OnListStatus(static_cast<int>(lParam));
    default: break;
  }
  // The other codes carry a record of the shell's own; a message without one is passed over.
  const void* record = reinterpret_cast<const void*>(lParam);
  if (!record) return;
  switch (code) {
    case 1: m_nPlayStatus = static_cast<const BYTE*>(record)[0]; break;
    case 2: OnElapsed(static_cast<const DWORD*>(record)); break;
    case 3: OnPosition(static_cast<const BYTE*>(record)); break;
    case 17: OnListItem(static_cast<const MediaItemRecord*>(record)); break;
    case 18:  // nothing drawn
      ApplyMediaText(m_texts, *static_cast<const McuMediaTextRecord*>(record));
      break;
    case 19: OnFolder(static_cast<LPCWSTR>(record)); break;
    default: break;
  }
}

void CUSBDlg::OnElapsed(const DWORD* hms) {
  if (!m_hScreenBmp) return;
  WCHAR text[48];
  swprintf(text, 48, u"%02d:%02d/%s", static_cast<int>(hms[1]), static_cast<int>(hms[2]), m_szTotalTime);
  RestoreScreenRect(kElapsedArea.left, kElapsedArea.top, kElapsedArea.right, kElapsedArea.bottom);
  DrawTextInRect(&m_dcMem, text, kElapsedArea.left, kElapsedArea.top, kElapsedArea.right, kElapsedArea.bottom,
                 &g_fontName, kTextColor);
  InvalidateRect(&kElapsedArea);
}

// The play time belongs to the source that reported it: another source's browser starts without.
void CUSBDlg::ClearElapsed() {
  m_szTotalTime[0] = 0;
  if (!m_hScreenBmp) return;
  RestoreScreenRect(kElapsedArea.left, kElapsedArea.top, kElapsedArea.right, kElapsedArea.bottom);
  InvalidateRect(&kElapsedArea);
}

void CUSBDlg::OnPosition(const BYTE* info) {
  WORD file = static_cast<WORD>((info[1] << 8) | info[2]);
  if (file == kNoFile) file = 0;
  const int first = (info[3] << 8) | info[4];
  const int total = (info[5] << 8) | info[6];
  if (total != 0 && total != m_wTotalFiles) {
    m_wTotalFiles = static_cast<WORD>(total);
    if (m_pNumDlg) m_pNumDlg->Reset(total);
    swprintf(m_szPosition, 65, u"%d/%d", first + 1, total);
  }
  if (first != m_nFirstItem) {
    m_nFirstItem = first;
    swprintf(m_szPosition, 65, u"%d/%d", first + 1, total);
  }
  if (file != m_nFileNumber) {
    m_nFileNumber = file;
    if (file)
      swprintf(m_szPosition, 65, u"%d/%d", file, total);
    else
      swprintf(m_szPosition, 65, u"1/%d", total);
  }
  swprintf(m_szTotalTime, 16, u"%02d:%02d", info[8] == kMediaUnknown ? 0 : info[8],
           info[9] == kMediaUnknown ? 0 : info[9]);
  if (!m_hScreenBmp) return;
  RestoreScreenRect(kPositionArea.left, kPositionArea.top, kPositionArea.right, kPositionArea.bottom);
  DrawTextInRect(&m_dcMem, m_szPosition, kPositionArea.left, kPositionArea.top, kPositionArea.right,
                 kPositionArea.bottom, &g_fontName, kTextColor);
  InvalidateRect(&kPositionArea);
}

void CUSBDlg::OnCategory(int category) {
  if (category == m_nCategory) return;
  DrawTabsUp();
  m_nCategory = category;
  DrawCategoryTab();
}

// The message area and the volume indicator share the title strip.
void CUSBDlg::OnListStatus(int status) {
  if (status == m_freshSatus) return;
  m_freshSatus = status;
  ShowListStatus(0);
  if (status >= 3 && status <= 5) {
    ShowListStatus(status);
    SetTimer(kMessageTimer, kMessageMs);
  } else if (m_bVolumeShown) {
    DrawVolume();
  }
}

void CUSBDlg::UnmarkLastPlaying(int newRow) {
  if (!m_LastDvdPlay.bPlaying || newRow == m_LastDvdPlay.wFileIndex) return;
  m_list.UnmarkNamed(m_LastDvdPlay.szName);
  if (MediaItemRecord* earlier = m_list.AtRow(m_LastDvdPlay.wFileIndex)) {
    earlier->bPlaying = 0;
    ShowPageItem(earlier->wFileIndex, *earlier);
  }
  m_LastDvdPlay.bPlaying = 0;
}

void CUSBDlg::OnListItem(const MediaItemRecord* item) {
  const int row = item->wFileIndex;
  if (IsWayUpItem(*item)) {
    ClearListArea();
    if (const MediaItemRecord* first = m_list.First()) ShowPageItem(1, *first);
    return;
  }
  bool updated = false;
  if (item->bPlaying == 1) {
    MediaItemRecord* same = m_list.FindByName(item->szName);
    if (same && m_list.AtRow(row)) {
      UnmarkLastPlaying(row);
      same->bPlaying = 1;
      ShowPageItem(row, *item);
      updated = true;
    }
  }
  if (item->bPlaying) {
    m_LastDvdPlay = *item;
    m_LastDvdPlay.szName[MCU_TEXT_CHARS - 1] = 0;
    BuildMediaLine(m_texts.szTitle, MEDIA_LABEL_SONG, item->szName);
  }
  if (!updated) {
    if (row == 1) {
      ClearListArea();
      m_list.Clear();
    }
    if (const MediaItemRecord* kept = m_list.Put(*item)) ShowPageItem(row, *kept);
    if (McuTextLength(item->szName) == 0) SendKey(MCU_MEDIA_KEY_INFO);
  }
  Sleep(kItemPaceMs);
}

// A new folder: its page follows. Inside one, the folder's own name is its first row, which the
// way-up row then shows.
void CUSBDlg::OnFolder(LPCWSTR path) {
  m_list.Clear();
  if (SameMcuText(path, u"\\")) return;
  MediaItemRecord folder{};
  folder.bKind = 2;
  folder.wFileIndex = 1;
  folder.bType = MEDIA_ITEM_FOLDER;
  lstrcpynW(folder.szName, path, MCU_TEXT_CHARS);
  m_list.Put(folder);
}
