/*
 * Shows the iPod's play page and list page by drawing into m_dcMem and wiping cells from a
 * prepared background copy. Reports arrive in WindowProc as WM_MCU_IPOD, and OnMcuIpod hands each
 * to a handler that stores the value, draws its own cell and invalidates it. Both pages share the
 * area kListArea, so handlers check m_nPage before they draw there, and SetPage wipes it on a
 * switch. Touches run from OnLButtonDown to OnLButtonUp: a row tap sends its key at once, while a
 * button goes through Fire and comes back as a command. The background copy has to be built before
 * anything is erased.
 */
#include "DlgIpod.h"

#include <common.h>
#include "shell/core/base/McuKeys.h"
#include "shell/core/base/skin_records.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/core/mcu/McuRecords.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/common/ButtonFire.h"
#include "shell/screens/common/ModelessScreen.h"
#include "shell/screens/media/DvdManNumDlg.h"
#include "skin/draw_text.h"
#include "skin/screen_state.h"
#include "skin/skin_bitmaps.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Both pages draw inside this rectangle, and their cells overlap: the progress bar at y 328 to 342
// crosses the last list row, which spans y 327 to 372. Only the current page may draw here.
constexpr RECT kListArea{23, 90, 470, 400};
constexpr int kRowLeft = 53, kRowRight = 390, kRowTop = 102, kRowHeight = 45;
constexpr RECT kTipCell{400, 280, 470, 320};
constexpr RECT kModeTipCell{370, 240, 470, 280};
constexpr RECT kPageLabelCell{390, 180, 470, 225};
constexpr RECT kPageCountCell{390, 225, 470, 270};
constexpr RECT kPageCell{390, 180, 470, 270};
constexpr RECT kCounterCell{123, 120, 283, 160};
constexpr RECT kTextLines[3] = {{73, 160, 468, 200}, {73, 200, 468, 240}, {73, 240, 383, 280}};
constexpr RECT kElapsedCell{43, 345, 133, 380};
constexpr RECT kTotalCell{390, 345, 460, 380};
constexpr RECT kBar{50, 328, 440, 342};
constexpr int kBarFillMax = 340;  // the fill of a whole track stops short of the bar's end
constexpr COLORREF kBarColor = RGB(27, 27, 25);
constexpr COLORREF kBarFillColor = RGB(27, 167, 230);
constexpr RECT kRepeatCell{346, 120, 396, 165};
constexpr RECT kRandomCell{400, 120, 470, 165};
constexpr RECT kNoSongCell{113, 102, 390, 147};
constexpr POINT kPanelAt{34, 77};
constexpr POINT kBarBgAt{0, 399};
constexpr int kStaticTop = 71;
constexpr int kPanelLevel = 230;
constexpr int kImageLevel = 255;
constexpr int kCategoryTextDx = 60, kItemTextDx = 40;
constexpr POINT kSelBarOffset{10, 5};
constexpr COLORREF kText = RGB(255, 255, 255);
constexpr COLORREF kSelectedText = RGB(0, 0, 0);

constexpr UINT_PTR TIMER_TIP = 1;
constexpr UINT_PTR TIMER_MODE_TIP = 2;
constexpr UINT_PTR TIMER_PREV_HOLD = 3;
constexpr UINT_PTR TIMER_NEXT_HOLD = 4;
constexpr UINT TIMER_TIP_MS = 3000;
constexpr UINT TIMER_HOLD_MS = 1000;

// Keys 8 to 13 stand for the six list rows: kKeyFirstRow plus the row's index.
constexpr BYTE kKeyPrev = 1, kKeyNext = 2, kKeyForward = 28, kKeyRewind = 29, kKeyNumber = 27, kKeyFirstRow = 8;
constexpr BYTE kIpodMode = 7;

// WM_MCU_IPOD sub-codes.
enum : int {
  kSubPlayPage = 0,
  kSubState = 1,
  kSubCounter = 2,
  kSubTitle = 3,
  kSubArtist = 4,
  kSubAlbum = 5,
  kSubRandom = 6,
  kSubRepeat = 7,
  kSubTime = 8,
  kSubListPage = 16,
  kSubListState = 17,
  kSubListItem = 19,
  kSubPages = 20,
  kSubBrowsing = 33,
};
// Values of a list item's number that are not rows: show the built-in categories, show that there
// is no song, or start a new list with this item as row 0.
constexpr int kItemCategories = 255, kItemNoSong = 254, kItemNewList = 253;
// A counter report with this total is dropped whole, so the counter shown before it stays.
constexpr DWORD kNoTotal = 0xFFFFFFFF;

constexpr const char16_t* kStateWords[5] = {u"播放", u"暂停", u"快进", u"快退", u"停止"};
constexpr const char16_t* kRepeatTips[3] = {u"重复关闭", u"单曲重复", u"全部重复"};
constexpr const char16_t* kCategories[IPOD_ROW_COUNT] = {u"Playlist", u"Artist", u"Album",
                                                         u"Genre",    u"Track",  u"Composer"};

// Rows touch each other without a gap: row 2 spans y 192 to 237 and row 3 starts at 237.
RECT RowRect(int row) {
  return RECT{kRowLeft, kRowTop + kRowHeight * row, kRowRight, kRowTop + kRowHeight * (row + 1)};
}

// Minutes within the hour and seconds: an hour-long track shows the minutes past its hours.
void FormatTime(DWORD ms, WCHAR (&text)[16]) {
  // For example, 3725000 ms is 3725 s; the remainder within the hour is 125 s, which gives 02:05.
  const DWORD s = ms / 1000;
  wsprintfW(text, u"%02d:%02d", static_cast<int>(s % 3600 / 60), static_cast<int>(s % 60));
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgIpod, CCeBasicDlg)
ON_WM_DESTROY()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_TIMER()
ON_COMMAND(IDC_TITLE_TOP, &CDlgIpod::OnBtnBack)
ON_COMMAND(IDC_IPOD_PLAYPAUSE, &CDlgIpod::OnBtnKey4)
ON_COMMAND(IDC_IPOD_PREV, &CDlgIpod::OnBtnPrev)
ON_COMMAND(IDC_IPOD_NEXT, &CDlgIpod::OnBtnNext)
ON_COMMAND(IDC_IPOD_STOP, &CDlgIpod::OnBtnKey3)
ON_COMMAND(IDC_IPOD_AUDIO, &CDlgIpod::OnBtnFunction)
ON_COMMAND(IDC_IPOD_NUMBER, &CDlgIpod::OnBtnNumber)
ON_COMMAND(IDC_IPOD_LIST, &CDlgIpod::OnBtnKey26)
ON_COMMAND(IDC_IPOD_REPEAT, &CDlgIpod::OnBtnKey6)
ON_COMMAND(IDC_IPOD_RANDOM, &CDlgIpod::OnBtnKey7)
ON_COMMAND(IDC_IPOD_PAGEUP, &CDlgIpod::OnBtnKey14)
ON_COMMAND(IDC_IPOD_PAGEDOWN, &CDlgIpod::OnBtnKey15)
END_MESSAGE_MAP()

CDlgIpod::CDlgIpod(CWnd* pParent)
    : CCeBasicDlg(pParent, IDD_IPOD, "ipod", g_pIpodSkin ? g_pIpodSkin->m_szTitle : nullptr) {
  // Held only around the page switch that the main window's two page messages ask for. The MCU's
  // own page reports call SetPage without it.
  InitializeCriticalSection(&m_cs);
}

CDlgIpod::~CDlgIpod() {
  // OnDestroy releases the images too, so ReleaseImages has to stand being called twice.
  ReleaseImages();
  DeleteCriticalSection(&m_cs);
}

// ---------------------------------------------------------------- life

BOOL CDlgIpod::OnInitDialog() {
  CCeBasicDlg::OnInitDialog();
  if (const CIpodSkin* skin = g_pIpodSkin) {
    // Images are kept by command id, not by the button's place in the skin's list: index 0 is the
    // button up, index 1 the button down. Buttons with an id outside the screen's range get none.
    for (INT_PTR i = 0; i < ButtonCount(); ++i) {
      if (HBITMAP* images = ButtonImages(Button(i))) {
        DeleteSkinBitmap(images[0]);  // a skin that gives one id twice: the last one's images
        DeleteSkinBitmap(images[1]);
        images[0] = LoadSkinBitmap(Button(i)->szUpBmpPath);
        images[1] = LoadSkinBitmap(Button(i)->szDnBmpPath);
      }
    }
    LoadSkinBitmaps(m_hRepeat, skin->m_aszRepeat);
    LoadSkinBitmaps(m_hRandom, skin->m_aszRdm);
    LoadSkinBitmaps(m_hMusic, skin->m_aszMusicBmp);
    m_hBg = LoadSkinBitmap(skin->m_szBg);
    m_hSelBar = LoadSkinBitmap(skin->m_szBarbmp);
    m_hBarBg = LoadSkinBitmap(skin->m_szBarbg);
  }
  // The order matters: the copy needs the panel and bar pictures loaded above, and the static
  // layer erases from the copy.
  BuildBackgroundCopy();
  DrawStaticLayer();
  // The mode goes out as a string of one character, so it needs the closing zero.
  const char mode[2] = {static_cast<char>(kIpodMode), 0};
  SendStrToMcu(COM_CPU_TO_MCU_MODE, mode);
  return TRUE;
}

void CDlgIpod::OnDestroy() {
  // The hold timers and the number pad belong to this window, so they go before the base class
  // tears it down and before the images are freed.
  m_holds.StopAll();
  DestroyScreen(m_pNumDlg);
  CCeBasicDlg::OnDestroy();
  ReleaseImages();
}

void CDlgIpod::ReleaseImages() {
  for (auto& pair : m_hBtnBmp) DeleteSkinBitmaps(pair);
  DeleteSkinBitmaps(m_hRepeat);
  DeleteSkinBitmaps(m_hRandom);
  DeleteSkinBitmaps(m_hMusic);
  DeleteSkinBitmap(m_hBg);
  DeleteSkinBitmap(m_hSelBar);
  DeleteSkinBitmap(m_hBarBg);
  m_back.Release();
}

// ---------------------------------------------------------------- messages

LRESULT CDlgIpod::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Each message handled here still goes on to the base class afterwards.
  switch (message) {
    case WM_USER_IPODPLAY:
    case WM_USER_IPODLIST:
      EnterCriticalSection(&m_cs);
      SetPage(message == WM_USER_IPODPLAY ? 0 : 1);
      LeaveCriticalSection(&m_cs);
      ShowWindow(SW_SHOWNORMAL);
      break;
    case WM_USER_CLOCKTICK: DrawClock(); break;
    case WM_USER_VOLUME: DrawVolume(); break;
    case WM_USER_HIDEWINDOW: OnLeave(wParam); break;
    case WM_MCU_IPOD: OnMcuIpod(wParam, lParam); break;
    default: break;
  }
  return CCeBasicDlg::WindowProc(message, wParam, lParam);
}

// The iPod modes keep the screen up: the main window only switches its page.
void CDlgIpod::OnLeave(WPARAM mode) {
  // The page messages show the window again after another mode has hidden it.
  if (mode != 7 && mode != 8) ShowWindow(SW_HIDE);
  m_holds.StopAll();
  m_bReleasing = TRUE;
  ReleaseTitleButtons();
  // Buttons still held down are let go without firing their command, so none stays drawn as
  // pressed when the screen returns.
  for (INT_PTR i = 0; i < ButtonCount(); ++i) {
    if (!Button(i)->bPressed) continue;
    Button(i)->bPressed = 0;
    DrawButton(Button(i), FALSE);
  }
  m_bButtonDown = FALSE;
  DestroyScreen(m_pNumDlg);
  // Random and repeat reports show a tip only after a touch. Clearing the flag lets the reports of
  // the next entry update the icons silently.
  m_bTouched = FALSE;
}

// Depending on the sub-code, lParam is either a plain number or a pointer to a record. Record
// reports with a null pointer are ignored.
void CDlgIpod::OnMcuIpod(WPARAM sub, LPARAM lParam) {
  const int value = static_cast<int>(lParam);
  // The records are the reader's, valid during the call; another program's copy has none.
  const void* record = reinterpret_cast<const void*>(lParam);
  switch (static_cast<int>(sub)) {
    case kSubPlayPage: SetPage(0); break;
    case kSubListPage: SetPage(1); break;
    case kSubState:
    case kSubListState: OnPlayState(value); break;
    case kSubCounter:
      if (record) OnCounter(static_cast<const DWORD*>(record));
      break;
    case kSubTitle:
    case kSubArtist:
    case kSubAlbum:
      if (record) OnTextLine(static_cast<int>(sub) - kSubTitle, static_cast<LPCWSTR>(record));
      break;
    case kSubRandom: OnRandom(value); break;
    case kSubRepeat: OnRepeat(value); break;
    case kSubTime:
      if (record) OnTime(static_cast<const DWORD*>(record));
      break;
    case kSubListItem:
      if (record) {
        const auto* item = static_cast<const McuIpodTrackRecord*>(record);
        OnListItem(static_cast<int>(item->dwFirst), item->szText);
      }
      break;
    case kSubPages:
      if (record) OnPages(static_cast<const WORD*>(record));
      break;
    case kSubBrowsing: OnBrowsing(value); break;
    default: break;
  }
}

void CDlgIpod::OnPlayState(int state) {
  // A repeated state must not redraw the word, or it would wipe a tip that is showing in the same
  // cell.
  if (state == m_nPlayState) return;
  // The cell's timer may still run for an earlier tip; left alive, it would erase the new word too
  // early.
  KillTimer(TIMER_TIP);
  m_nPlayState = state;
  Erase(kTipCell);
  m_bStateWordShown = state >= 0 && state < static_cast<int>(std::size(kStateWords));
  DrawStateWord();
  // Only the word for state 0 goes away by itself, after three seconds. The others stay until
  // something else takes the cell.
  if (m_bStateWordShown && state == 0) SetTimer(TIMER_TIP, TIMER_TIP_MS);
  InvalidateRect(&kTipCell, FALSE);
}

// The index is in range whenever the flag is set, because OnPlayState sets the flag only after
// checking the state against the table.
void CDlgIpod::DrawStateWord() {
  if (!m_bStateWordShown) return;
  DrawTextInRect(&m_dcMem, kStateWords[m_nPlayState], kTipCell.left, kTipCell.top, kTipCell.right, kTipCell.bottom,
                 &g_fontName, kText);
}

void CDlgIpod::OnCounter(const DWORD* values) {
  if (values[1] == kNoTotal) return;
  // Kept on the list page as well, since the number pad takes its upper bound from it.
  m_nTotalCount = values[1];
  if (m_nPage != 0) return;
  WCHAR text[32];
  wsprintfW(text, u"%ld/%ld", values[0], values[1]);
  Erase(kCounterCell);
  DrawTextInRectEx(&m_dcMem, text, kCounterCell.left, kCounterCell.top, kCounterCell.right, kCounterCell.bottom,
                   &g_fontName, kText, FALSE);
  Invalidate(FALSE);
}

// The lines belong to the play page: on the list page they would cover the rows.
void CDlgIpod::OnTextLine(int line, LPCWSTR text) {
  if (m_nPage != 0) return;
  const RECT& r = kTextLines[line];
  Erase(r);
  DrawTextInRectEx(&m_dcMem, text, r.left, r.top, r.right, r.bottom, &g_fontName, kText, FALSE);
  InvalidateRect(&r, FALSE);
}

void CDlgIpod::OnRandom(int value) {
  // Stored before the page check, so that SetPage can draw the right icon when the play page comes
  // back.
  m_nRandom = value;
  if (m_nPage != 0) return;
  DrawRandomIcon();
  if (m_bTouched) ShowModeTip(value == 1 ? u"随机开启" : u"随机关闭");
}

void CDlgIpod::OnRepeat(int value) {
  m_nRepeat = value;
  if (m_nPage != 0) return;
  DrawRepeatIcon();
  // A value outside the table is stored, but it gets neither a tip here nor an icon in
  // DrawRepeatIcon.
  if (m_bTouched && value >= 0 && value < static_cast<int>(std::size(kRepeatTips))) ShowModeTip(kRepeatTips[value]);
}

void CDlgIpod::OnTime(const DWORD* values) {
  // Has to be set before DrawProgress, which reads the total from this member.
  m_nTotalTime = values[1];
  if (m_nPage != 0) return;
  DrawProgress(values[0]);
  WCHAR text[16];
  Erase(kElapsedCell);
  FormatTime(values[0], text);
  DrawTextInRect(&m_dcMem, text, kElapsedCell.left, kElapsedCell.top, kElapsedCell.right, kElapsedCell.bottom,
                 &g_fontName, kText);
  Erase(kTotalCell);
  FormatTime(values[1], text);
  DrawTextInRect(&m_dcMem, text, kTotalCell.left, kTotalCell.top, kTotalCell.right, kTotalCell.bottom, &g_fontName,
                 kText);
  InvalidateRect(&kElapsedCell, FALSE);
  InvalidateRect(&kTotalCell, FALSE);
  InvalidateRect(&kListArea, FALSE);
}

// Fills the list one row per report. Row 0 starts a fresh page and clears the old rows; rows 1 to
// 5 add to it. The special numbers are dealt with first, so that they never reach the range check
// as rows.
void CDlgIpod::OnListItem(int item, LPCWSTR text) {
  if (m_nPage != 1) return;
  if (item == kItemCategories) {
    Erase(kListArea);
    ClearRows();
    for (int row = 0; row < IPOD_ROW_COUNT; ++row) {
      AddRow(row, 1, kCategories[row]);
      DrawRow(row);
    }
    // Erasing the area also wipes a page button that the skin places inside it, so both are drawn
    // again.
    DrawListButtons(TRUE);
    InvalidateRect(&kListArea, FALSE);
    return;
  }
  if (item == kItemNoSong) {
    Erase(kListArea);
    DrawTextInRectEx(&m_dcMem, u"No Song", kNoSongCell.left, kNoSongCell.top, kNoSongCell.right, kNoSongCell.bottom,
                     &g_fontName, kText, FALSE);
    InvalidateRect(&kListArea, FALSE);
    // With no rows left, a touch on the message selects nothing, because OnLButtonDown compares
    // the row with the size of m_aRows.
    ClearRows();
    return;
  }
  if (item == kItemNewList) item = 0;
  if (item == 0) {
    Erase(kListArea);
    DrawListButtons(TRUE);
    InvalidateRect(&kListArea, FALSE);
    ClearRows();
  }
  // What is left here outside 0 to 5 has no place on the page and is dropped.
  if (item < 0 || item >= IPOD_ROW_COUNT) return;
  AddRow(item, 0, text);
  DrawRow(item);
}

// The two words are drawn as they come, the first before the slash: 2 and 7 show as 2/7.
void CDlgIpod::OnPages(const WORD* values) {
  if (m_nPage != 1) return;
  Erase(kPageCell);
  DrawTextInRect(&m_dcMem, u"页：", kPageLabelCell.left, kPageLabelCell.top, kPageLabelCell.right,
                 kPageLabelCell.bottom, &g_fontName, kText);
  WCHAR text[16];
  wsprintfW(text, u"%d/%d", values[0], values[1]);
  DrawTextInRect(&m_dcMem, text, kPageCountCell.left, kPageCountCell.top, kPageCountCell.right, kPageCountCell.bottom,
                 &g_fontName, kText);
  InvalidateRect(&kPageCell, FALSE);
}

void CDlgIpod::OnBrowsing(int value) {
  // The browsing word has no time limit. A timer left over from a tip would erase it, and the
  // cleared flag keeps SetPage from drawing the play state in its place.
  KillTimer(TIMER_TIP);
  m_bStateWordShown = FALSE;
  Erase(kTipCell);
  if (value == 1)
    DrawTextInRect(&m_dcMem, u"浏览", kTipCell.left, kTipCell.top, kTipCell.right, kTipCell.bottom, &g_fontName, kText);
  InvalidateRect(&kTipCell, FALSE);
}

// What the page shows comes with the MCU's reports for it; its own buttons come and go with it.
void CDlgIpod::SetPage(int page) {
  m_nPage = page;
  Erase(kListArea);
  // The MCU reports the page again as the mode is entered, after the play state: the state's
  // word, reported only when it changes, stays in its cell.
  DrawStateWord();
  // The icons lie inside the area just erased and belong to the play page only. The stored random
  // and repeat values are enough to draw them without a new report.
  if (page == 0) DrawIcons();
  DrawListButtons(page == 1);
  InvalidateRect(&kListArea, FALSE);
}

// ---------------------------------------------------------------- drawing

void CDlgIpod::DrawImage(HBITMAP image, int x, int y) {
  if (image) DrawTransBmp(m_dcMem, nullptr, image, x, y, kImageLevel);
}

// The panel and the bottom bar go into the copy, not onto m_dcMem, so that each Erase brings them
// back together with the background.
void CDlgIpod::BuildBackgroundCopy() {
  m_back.Rebuild(*this);
  if (m_hBg) DrawTransBmp(m_back.Dc(), nullptr, m_hBg, kPanelAt.x, kPanelAt.y, kPanelLevel);
  if (m_hBarBg) DrawTransBmp(m_back.Dc(), nullptr, m_hBarBg, kBarBgAt.x, kBarBgAt.y, kImageLevel);
}

void CDlgIpod::DrawStaticLayer() {
  RECT client;
  GetClientRect(&client);
  // Starts below the title strip, which is not this function's to redraw.
  Erase(RECT{0, kStaticTop, client.right, client.bottom});
  DrawIcons();
  for (INT_PTR i = 0; i < ButtonCount(); ++i)
    if (OnThisPage(Button(i))) DrawButton(Button(i), Button(i)->bPressed);
}

void CDlgIpod::DrawIcons() {
  DrawRandomIcon();
  DrawRepeatIcon();
}

void CDlgIpod::DrawRandomIcon() {
  Erase(kRandomCell);
  DrawImage(m_hRandom[m_nRandom == 1 ? 1 : 0], kRandomCell.left, kRandomCell.top);
  InvalidateRect(&kRandomCell, FALSE);
}

void CDlgIpod::DrawRepeatIcon() {
  Erase(kRepeatCell);
  if (m_nRepeat >= 0 && m_nRepeat < static_cast<int>(std::size(m_hRepeat)))
    DrawImage(m_hRepeat[m_nRepeat], kRepeatCell.left, kRepeatCell.top);
  InvalidateRect(&kRepeatCell, FALSE);
}

void CDlgIpod::DrawListButtons(BOOL bShown) {
  for (INT_PTR i = 0; i < ButtonCount(); ++i) {
    SkinButton* button = Button(i);
    // The first test leaves out the buttons that both pages have, the second any id past the
    // screen's range. What remains is page up and page down.
    if (button->nID < IDC_IPOD_PAGEUP || !ButtonImages(button)) continue;
    if (bShown)
      DrawButton(button, FALSE);
    else
      Erase(button->rc);
    InvalidateRect(&button->rc, FALSE);
  }
}

void CDlgIpod::ShowTip(LPCWSTR text) {
  KillTimer(TIMER_TIP);
  // The tip takes over the play state's cell and timer. With the flag cleared, a page switch does
  // not bring the old word back.
  m_bStateWordShown = FALSE;
  Erase(kTipCell);
  DrawTextInRect(&m_dcMem, text, kTipCell.left, kTipCell.top, kTipCell.right, kTipCell.bottom, &g_fontName, kText);
  InvalidateRect(&kTipCell, FALSE);
  SetTimer(TIMER_TIP, TIMER_TIP_MS);
}

void CDlgIpod::ShowModeTip(LPCWSTR text) {
  Erase(kModeTipCell);
  DrawTextInRect(&m_dcMem, text, kModeTipCell.left, kModeTipCell.top, kModeTipCell.right, kModeTipCell.bottom,
                 &g_fontName, kText);
  InvalidateRect(&kModeTipCell, FALSE);
  // Setting a timer that already runs restarts it, so a second tip gets its full three seconds
  // without a KillTimer first.
  SetTimer(TIMER_MODE_TIP, TIMER_TIP_MS);
}

// An elapsed time past the total (a report of the old track's end with the new one's length, a
// length the iPod got wrong) fills the whole track, never past the bar.
void CDlgIpod::DrawProgress(DWORD elapsed) {
  int width = 0;
  // Without a total the bar stays empty, and the division by zero is avoided.
  if (m_nTotalTime != 0) {
    const DWORD shown = std::min<DWORD>(elapsed, m_nTotalTime);
    // 60000 ms of 240000 ms gives 85 pixels, so the fill runs from x 50 to 135. The product is
    // taken in float because in 32-bit integers it would overflow from about three and a half
    // hours on.
    width = static_cast<int>(static_cast<float>(shown) * kBarFillMax / static_cast<float>(m_nTotalTime));
  }
  Erase(kBar);
  m_dcMem.FillSolidRect(&kBar, kBarColor);
  const RECT fill{kBar.left, kBar.top, kBar.left + width, kBar.bottom};
  m_dcMem.FillSolidRect(&fill, kBarFillColor);
  UpdateRect(&kBar);
}

// Searches by row number, since rows are stored in the order they arrive. The pointer holds only
// until m_aRows next changes.
const IpodListItem* CDlgIpod::RowItem(int row) const {
  for (const IpodListItem& item : m_aRows)
    if (item.nRow == row) return &item;
  return nullptr;
}

// A row the MCU sends again takes the place of the one it had, so the rows stay six at most.
void CDlgIpod::AddRow(int row, int kind, LPCWSTR text) {
  IpodListItem* item = const_cast<IpodListItem*>(RowItem(row));
  if (!item) {
    m_aRows.push_back(IpodListItem{});
    // Taken after push_back, which may move the elements to new memory.
    item = &m_aRows.back();
  }
  *item = IpodListItem{};
  item->nRow = static_cast<short>(row);
  item->nKind = kind;
  // Cuts the text to 254 characters and always closes it with a zero.
  lstrcpynW(item->szText, text, static_cast<int>(std::size(item->szText)));
}

void CDlgIpod::ClearRows() { m_aRows.clear(); }

// Draws a row from its stored item and the current selection, so both must be up to date before
// the call. A row without an item is left as background, with the selection bar if it is selected.
void CDlgIpod::DrawRow(int row) {
  if (row < 0 || row >= IPOD_ROW_COUNT) return;
  const RECT r = RowRect(row);
  Erase(r);
  const BOOL selected = row == m_nSelRow;
  if (selected) DrawImage(m_hSelBar, r.left + kSelBarOffset.x, r.top + kSelBarOffset.y);
  if (const IpodListItem* item = RowItem(row)) {
    const bool category = item->nKind == 1;
    // Category pictures go by row, in the same order as kCategories.
    if (category) DrawImage(m_hMusic[row], r.left, r.top);
    DrawTextInRectEx(&m_dcMem, item->szText, r.left + (category ? kCategoryTextDx : kItemTextDx), r.top, r.right,
                     r.bottom, &g_fontName, selected ? kSelectedText : kText, FALSE);
  }
  InvalidateRect(&r, FALSE);
}

// ---------------------------------------------------------------- touch

INT_PTR CDlgIpod::ButtonCount() const { return g_pIpodSkin ? g_pIpodSkin->m_lstButtons.GetSize() : 0; }

// Needs a loaded skin and a valid index. Callers keep to that by looping up to ButtonCount, which
// is 0 without a skin.
SkinButton* CDlgIpod::Button(INT_PTR i) const { return SkinButtonAt(g_pIpodSkin->m_lstButtons, i); }

HBITMAP* CDlgIpod::ButtonImages(const SkinButton* button) {
  // Command ids run on from IPOD_BUTTON_FIRST, so 13004 has slot 4. An id below or past the range
  // gives null, which callers must check.
  const int slot = button->nID - IPOD_BUTTON_FIRST;
  return slot >= 0 && slot < IPOD_BUTTON_COUNT ? m_hBtnBmp[slot] : nullptr;
}

// A button of an id outside the screen's set is none of its buttons.
BOOL CDlgIpod::OnThisPage(const SkinButton* button) const {
  const int slot = button->nID - IPOD_BUTTON_FIRST;
  if (slot < 0 || slot >= IPOD_BUTTON_COUNT) return FALSE;
  // The list page has all the buttons; the play page lacks the last two.
  return m_nPage == 1 || button->nID < IDC_IPOD_PAGEUP;
}

void CDlgIpod::DrawButton(SkinButton* button, BOOL bDown) {
  HBITMAP* images = ButtonImages(button);
  if (!images) return;
  Erase(button->rc);
  DrawImage(images[bDown ? 1 : 0], button->rc.left, button->rc.top);
}

// The button named "num" closes the search: it and the buttons after it take no touch.
INT_PTR CDlgIpod::ButtonAt(CPoint pt) const {
  for (INT_PTR i = 0; i < ButtonCount(); ++i) {
    const SkinButton* button = Button(i);
    if (std::strcmp(button->szName, "num") == 0) return -1;
    // A button already pressed is passed over. The first other button under the point decides: if
    // it is not on this page, the touch hits nothing, even with another button beneath it.
    if (PtInRect(&button->rc, pt) && !button->bPressed) return OnThisPage(button) ? i : -1;
  }
  return -1;
}

int CDlgIpod::RowAt(CPoint pt) {
  for (int row = 0; row < IPOD_ROW_COUNT; ++row) {
    const RECT r = RowRect(row);
    // PtInRect leaves out the bottom edge, so a shared edge belongs to the lower row: y 147 is row
    // 1.
    if (PtInRect(&r, pt)) return row;
  }
  return -1;
}

void CDlgIpod::OnLButtonDown(UINT nFlags, CPoint pt) {
  if (g_bBacksight) return;
  CCeBasicDlg::OnLButtonDown(nFlags, pt);
  m_bTouched = TRUE;
  // Each new press starts clean; otherwise an earlier seek would swallow the next tap on previous
  // or next.
  m_bSeekHeld = FALSE;
  if (m_nPage == 1) {
    const int row = RowAt(pt);
    // Only a row that has been filled can be selected.
    if (row >= 0 && row < static_cast<int>(m_aRows.size())) {
      m_nPrevRow = m_nSelRow;
      // Changed before either row is redrawn, because DrawRow reads it to decide which one gets
      // the bar.
      m_nSelRow = row;
      if (m_nPrevRow >= 0) DrawRow(m_nPrevRow);
      DrawRow(row);
    }
  }
  const INT_PTR hit = ButtonAt(pt);
  if (hit < 0) return;
  SkinButton* button = Button(hit);
  button->bPressed = 1;
  m_bButtonDown = TRUE;
  DrawButton(button, TRUE);
  UpdateRect(&button->rc);
  // Held for a second, previous and next turn from a track skip into a seek; see OnTimer.
  if (button->nID == IDC_IPOD_PREV) m_holds.Start(TIMER_PREV_HOLD, TIMER_HOLD_MS);
  if (button->nID == IDC_IPOD_NEXT) m_holds.Start(TIMER_NEXT_HOLD, TIMER_HOLD_MS);
}

void CDlgIpod::OnLButtonUp(UINT nFlags, CPoint pt) {
  CCeBasicDlg::OnLButtonUp(nFlags, pt);
  // Stopped first, so that a hold cannot turn into a seek once the finger is up.
  m_holds.StopAll();
  if (m_nSelRow >= 0) {
    const int row = m_nSelRow;
    // Cleared before DrawRow, so that the row is drawn without the bar.
    m_nSelRow = -1;
    if (m_nPage == 1) {
      DrawRow(row);
      // The tap counts only if the finger lifts on the row it went down on and the list still has
      // that row, since reports may have replaced it meanwhile. Row 2 sends key 10.
      if (RowAt(pt) == row && row < static_cast<int>(m_aRows.size())) {
        SendIpodKey(static_cast<BYTE>(kKeyFirstRow + row));
        Beep();
      }
    }
  }
  // A button released over itself is drawn up but keeps bPressed, which marks it for Fire.
  BOOL released = FALSE;
  for (INT_PTR i = 0; i < ButtonCount() && !released; ++i) {
    SkinButton* button = Button(i);
    if (!button->bPressed || !OnThisPage(button) || !PtInRect(&button->rc, pt)) continue;
    DrawButton(button, FALSE);
    UpdateRect(&button->rc);
    m_bUpHandled = TRUE;
    released = TRUE;
  }
  // The finger left the button: clearing bPressed cancels the press, so Fire finds no skin button
  // to take.
  if (!released && m_bButtonDown) {
    for (INT_PTR i = 0; i < ButtonCount(); ++i) {
      SkinButton* button = Button(i);
      if (!button->bPressed) continue;
      DrawButton(button, FALSE);
      UpdateRect(&button->rc);
      button->bPressed = 0;
    }
  }
  m_bButtonDown = FALSE;
  Fire();
}

// A title button released over itself first, else the skin button: on the release, posted.
void CDlgIpod::Fire() {
  if (!m_bReleasing) return;
  SkinButton* button = TakeReleasedTitleButton();
  // Looked for only when no title button was released, so one release fires one command at most.
  if (!button && g_pIpodSkin) button = TakePressedButton(g_pIpodSkin->m_lstButtons, ButtonCount());
  CommitPressedButton(*this, button);
}

void CDlgIpod::OnTimer(UINT_PTR nIDEvent) {
  switch (nIDEvent) {
    case TIMER_TIP:
      // Windows timers repeat, so the tip's timer is ended at its first tick.
      KillTimer(TIMER_TIP);
      m_bStateWordShown = FALSE;
      Erase(kTipCell);
      InvalidateRect(&kTipCell, FALSE);
      break;
    case TIMER_MODE_TIP:
      KillTimer(TIMER_MODE_TIP);
      // On the list page this cell overlaps the rows and the page counter, and erasing it would
      // cut into them.
      if (m_nPage == 0) {
        Erase(kModeTipCell);
        InvalidateRect(&kModeTipCell, FALSE);
      }
      break;
    case TIMER_PREV_HOLD:
    case TIMER_NEXT_HOLD:
      if (m_holds.Expired(nIDEvent)) {
        SendIpodKey(nIDEvent == TIMER_PREV_HOLD ? kKeyRewind : kKeyForward);
        // Tells the previous or next command that follows the release to do nothing, so that a
        // seek does not also skip a track.
        m_bSeekHeld = TRUE;
      }
      break;
    default: break;
  }
  CCeBasicDlg::OnTimer(nIDEvent);
}

// ---------------------------------------------------------------- commands

void CDlgIpod::SendIpodKey(BYTE key) {
  // The frame is the iPod source byte, the key and a zero that ends the string; only the key
  // changes.
  m_KeyFrame[1] = key;
  SendStrToMcu(COM_CPU_TO_MCU_KEY, reinterpret_cast<const char*>(m_KeyFrame));
}

void CDlgIpod::OnBtnBack() { OnBtnHome(); }

void CDlgIpod::OnBtnPrev() {
  // The hold has already sent its seek key.
  if (m_bSeekHeld) return;
  SendIpodKey(kKeyPrev);
  ShowTip(u"上一曲");
}

void CDlgIpod::OnBtnNext() {
  if (m_bSeekHeld) return;
  SendIpodKey(kKeyNext);
  ShowTip(u"下一曲");
}

// The audio page, as the media screens open it: the MCU answers the audio key.
void CDlgIpod::OnBtnFunction() { SendSystemKey(MCU_KEY_AUDIO); }

// The pad's upper bound is the track counter's total, which the MCU may give past what the pad
// can send: it takes the most it can.
void CDlgIpod::OnBtnNumber() {
  // The MCU gets the number key before the pad opens. The total is 0 until a counter report has
  // brought one.
  SendIpodKey(kKeyNumber);
  CDvdManNumDlg::Toggle(m_pNumDlg, this, static_cast<int>(std::min<unsigned int>(m_nTotalCount, NUMPAD_MAX_NUMBER)),
                        FALSE);
}
