// The media browser: its set-up and drawing, its touches, buttons and timers, and what the main
// window asks of it. What the media module reports is UsbMedia.cpp.
#include "UsbDlg.h"

#include <common.h>
#include "DvdManNumDlg.h"
#include "DvdPlayDlg.h"
#include "MediaKeys.h"
#include "UsbAreas.h"
#include "shell/core/base/ShellModes.h"
#include "shell/core/base/ShellState.h"
#include "shell/core/base/skin_records.h"
#include "shell/screens/common/ButtonFire.h"
#include "shell/screens/common/ModelessScreen.h"
#include "skin/draw_text.h"
#include "skin/screen_state.h"
#include "skin/skin_bitmaps.h"
#include "skin/skin_doc.h"

using namespace usb;

namespace {

// COLORREF keeps red in its lowest byte, so 0x7DFF is red 255, green 125, blue 0: orange.
constexpr COLORREF kPlayingColor = 0x7DFF, kHeldColor = 0, kTextColor = 0xFFFFFF;
// Offsets from a row's left edge. For the rows at 57 the icon starts at 59, the highlight at 112
// and the name at 117.
constexpr int kHighlightDx = 55, kIconDx = 2, kNameDx = 60;
constexpr int kTabs = 4;
constexpr DWORD kPressShowMs = 50;
// The skin's tabs in list order ("music", "photo", "video", "file") and the categories the
// media module reports (0 file, 1 music, 2 photo, 3 video).
constexpr int kTabCategory[kTabs] = {1, 2, 3, 0};

const char* SkinTitle() { return g_pUsbSkin ? g_pUsbSkin->m_szTitle : nullptr; }

CPtrArray& Buttons() { return ButtonsOf(g_pUsbSkin); }

}  // namespace

BEGIN_MESSAGE_MAP(CUSBDlg, CCeBasicDlg)
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_ACTIVATE()
ON_COMMAND(USB_BTN_HOME, &CCeBasicDlg::OnBtnHome)
ON_COMMAND_RANGE(USB_BTN_MUSIC, USB_BTN_FILE, &CUSBDlg::OnBtnCategory)
ON_COMMAND(USB_BTN_NUMBER, &CUSBDlg::OnBtnNumber)
ON_COMMAND(USB_BTN_PAGEUP, &CUSBDlg::OnBtnPageUp)
ON_COMMAND(USB_BTN_PAGEDOWN, &CUSBDlg::OnBtnPageDown)
END_MESSAGE_MAP()

CUSBDlg::CUSBDlg(CWnd* pParent) : CCeBasicDlg(pParent, IDD_USB, "dvdman", SkinTitle()) { LoadMediaLabels(); }

// The bitmaps and the two owned pages are let go in OnDestroy, not here.
CUSBDlg::~CUSBDlg() = default;

BOOL CUSBDlg::OnInitDialog() {
  CCeBasicDlg::OnInitDialog();
  // Without a skin record the picture handles stay null, and the drawing methods pass over them.
  if (const CUsbSkin* skin = g_pUsbSkin) {
    m_hPanel = LoadSkinBitmap(skin->m_szBar);
    m_hHighlight = LoadSkinBitmap(skin->m_szBarbmp);
    m_hBtmBar = LoadSkinBitmap(skin->m_szBtmbar);
    m_hSd = LoadSkinBitmap(skin->m_szSd);
    m_hUsb = LoadSkinBitmap(skin->m_szUsb);
    m_hCd = LoadSkinBitmap(skin->m_szCd);
    LoadSkinBitmaps(m_ahIcon, skin->m_aszTitle);
  }
  m_images.Load(Buttons());
  // The panel and bottom bar must be loaded by now, as they are drawn into the background, which
  // DrawPage then copies to the screen.
  BuildPageBackground();
  DrawPage();
  return TRUE;
}

// The panel and bar go into m_page and not onto the screen, so that m_page.Erase brings them back
// beneath a row or button. Must run again after a wallpaper change.
void CUSBDlg::BuildPageBackground() {
  m_page.Rebuild(*this);
  if (m_hPanel) DrawTransBmp(m_page.Dc(), nullptr, m_hPanel, 39, 75, 255);
  if (m_hBtmBar) DrawTransBmp(m_page.Dc(), nullptr, m_hBtmBar, 0, 399, 255);
}

void CUSBDlg::DrawPage() {
  // Copies only from y 70 down to 480. The strip above, with the source, times and messages, is
  // drawn separately.
  m_dcMem.BitBlt(0, 70, 800, 410, &m_page.Dc(), 0, 70, SRCCOPY);
  for (INT_PTR i = 0; i < Buttons().GetSize(); ++i)
    DrawButton(i, SkinButtonAt(Buttons(), i)->bPressed ? BUTTON_DOWN : BUTTON_UP);
}

// Draws into m_dcMem only; the caller has to invalidate or update the rectangle. The background is
// put back first so that nothing of the previous look shows through.
void CUSBDlg::DrawButton(INT_PTR i, ButtonLook look) {
  const SkinButton* button = SkinButtonAt(Buttons(), i);
  m_page.Erase(*this, button->rc);
  if (HBITMAP image = m_images.Get(i, look))
    DrawTransBmp(m_dcMem, nullptr, image, button->rc.left, button->rc.top, 255);
}

void CUSBDlg::DrawSourceHeader() {
  const HBITMAP header = m_nSourceMode == MODE_DISC  ? m_hCd
                         : m_nSourceMode == MODE_USB ? m_hUsb
                         : m_nSourceMode == MODE_SD  ? m_hSd
                                                     : nullptr;
  if (header) DrawTransBmp(m_dcMem, nullptr, header, 0, 0, 255);
}

void CUSBDlg::SetSourceMode(int nMode) {
  // Setting the same source again keeps its play time; only a change of source clears it.
  if (nMode != m_nSourceMode) ClearElapsed();
  m_nSourceMode = nMode;
  DrawSourceHeader();
  InvalidateRect(&kHeaderArea);
  ShowListStatus(0);
}

void CUSBDlg::ShowPageItem(int row, const MediaItemRecord& item) {
  // Rows count from 1 here, while m_nLastSelIndex and kRowRects count from 0: row 3 uses
  // kRowRects[2]. Rows outside 1..6 are dropped.
  if (row < 1 || row > kRows) return;
  const RECT& r = kRowRects[row - 1];
  m_page.Erase(*this, r);
  if (row - 1 == m_nLastSelIndex && m_hHighlight)
    DrawTransBmp(m_dcMem, nullptr, m_hHighlight, r.left + kHighlightDx, r.top, 255);
  if (HBITMAP icon = m_ahIcon[IconOfItemType(item.bType)])
    DrawTransBmp(m_dcMem, nullptr, icon, r.left + kIconDx, r.top, 255);
  if (!IsWayUpItem(item)) {
    // Playing wins over held: a playing row keeps its orange name even under the finger.
    const COLORREF color = item.bPlaying ? kPlayingColor : row - 1 == m_nLastSelIndex ? kHeldColor : kTextColor;
    DrawTextInRectEx(&m_dcMem, item.szName, r.left + kNameDx, r.top, r.right, r.bottom, &g_fontName, color, FALSE);
  }
  InvalidateRect(&r);
}

void CUSBDlg::ClearListArea() {
  m_page.Erase(*this, kListArea);
  InvalidateRect(&kListArea);
}

void CUSBDlg::DrawCategoryTab() {
  for (int tab = 0; tab < kTabs && tab < Buttons().GetSize(); ++tab) {
    // Category 0 selects the fourth tab, "file". The value 255 matches no tab, so none is drawn as
    // selected.
    if (kTabCategory[tab] != m_nCategory) continue;
    DrawButton(tab, BUTTON_SELECTED);
    InvalidateRect(&SkinButtonAt(Buttons(), tab)->rc);
  }
}

void CUSBDlg::DrawTabsUp() {
  for (int tab = 0; tab < kTabs && tab < Buttons().GetSize(); ++tab) {
    DrawButton(tab, BUTTON_UP);
    InvalidateRect(&SkinButtonAt(Buttons(), tab)->rc);
  }
}

void CUSBDlg::ShowListStatus(int status) {
  // Status 1 leaves the area alone. Any other status wipes it, and 3 to 5 then add a text: 4 takes
  // entry 1, no picture files.
  if (status == 1) return;
  RestoreScreenRect(kMessageArea.left, kMessageArea.top, kMessageArea.right, kMessageArea.bottom);
  static constexpr const char16_t* kNoFiles[] = {u"无音乐文件", u"无图片文件", u"无视频文件"};
  if (status >= 3 && status <= 5)
    DrawTextInRectEx(&m_dcMem, kNoFiles[status - 3], kMessageArea.left, kMessageArea.top, kMessageArea.right,
                     kMessageArea.bottom, &g_fontName, kTextColor, FALSE);
  InvalidateRect(&kMessageArea);
}

void CUSBDlg::SendKey(BYTE key) {
  m_abyKey[1] = key;
  SendToMcu(2, COM_CPU_TO_MCU_KEY, m_abyKey);
}

void CUSBDlg::OnBtnCategory(UINT nID) {
  // 255 means no category is known yet. OnCategory then sees a difference even if the same
  // category is reported back, and draws its tab again; until then the idle timer does not open
  // the now-playing page.
  m_nCategory = 255;
  m_nLastSelIndex = -1;
  DrawTabsUp();
  // The button's offset from the first tab is added to the key: 18002 sends '4'.
  SendKey(static_cast<BYTE>(MCU_MEDIA_KEY_MUSIC + (nID - USB_BTN_MUSIC)));
  // Blocks paging down until the media module reports status 1 for the new list.
  m_freshSatus = 0;
  CDvdManNumDlg::CloseIfShown(m_pNumDlg);
}

void CUSBDlg::OnBtnNumber() { CDvdManNumDlg::Toggle(m_pNumDlg, this, m_wTotalFiles, TRUE); }

void CUSBDlg::OnBtnPageUp() {
  SendKey(MCU_MEDIA_KEY_PAGEUP);
  CDvdManNumDlg::CloseIfShown(m_pNumDlg);
}

// The media module says whether a further page follows.
void CUSBDlg::OnBtnPageDown() {
  if (m_freshSatus == 1) SendKey(MCU_MEDIA_KEY_PAGEDOWN);
  CDvdManNumDlg::CloseIfShown(m_pNumDlg);
}

// The browser acts on the press: a button shows down for a moment and fires at once. Rows act
// on the release over themselves.
void CUSBDlg::OnLButtonDown(UINT nFlags, CPoint pt) {
  // In either case the touch is dropped whole: it selects nothing and does not restart the idle
  // timer.
  if (g_bBacksight || g_BacklightStatus == 0) return;
  CCeBasicDlg::OnLButtonDown(nFlags, pt);
  // Setting a running timer again restarts its count, so the 10 s run from the last touch.
  SetTimer(kIdleTimer, kIdleMs);
  if (const int row = RowAt(kRowRects, pt); row >= 0) {
    MediaItemRecord* item = m_list.AtRow(row + 1);
    if (!item) return;
    const MediaItemRecord* previous = m_nLastSelIndex >= 0 ? m_list.AtRow(m_nLastSelIndex + 1) : nullptr;
    // Changed before both rows are redrawn, since ShowPageItem reads it: the previous row loses
    // its highlight and the new one gains it.
    m_nLastSelIndex = row;
    if (previous) ShowPageItem(previous->wFileIndex, *previous);
    ShowPageItem(item->wFileIndex, *item);
    if (m_bActive) UpdateRect(&kRowRects[row]);
  }
  if (!m_bActive) return;
  const int i = FindUnpressedButton(Buttons(), pt);
  // The tab of the category already on the screen does not react to a press.
  const bool shownTab = i >= 0 && i < kTabs && kTabCategory[i] == m_nCategory;
  if (i >= 0 && !shownTab) {
    SkinButton* button = SkinButtonAt(Buttons(), i);
    button->bPressed = 1;
    m_bTitleDown = TRUE;
    DrawButton(i, BUTTON_DOWN);
    // Drawn at once, because no paint message is handled during the sleep that follows.
    UpdateRect(&button->rc);
    Sleep(kPressShowMs);
    m_bReleasing = TRUE;
    DrawButton(i, BUTTON_UP);
    UpdateRect(&button->rc);
  }
  CCeBasicDlg::OnLButtonUp(nFlags, pt);
  // The button marked above fires here, still within the press. On release this class itself deals
  // only with the held row.
  CommitPressedButton(*this, TakeReleasedButton(Buttons()));
}

void CUSBDlg::OnLButtonUp(UINT nFlags, CPoint pt) {
  CCeBasicDlg::OnLButtonUp(nFlags, pt);
  const int held = m_nLastSelIndex;
  if (held < 0) return;
  // Cleared before the redraw, so the row is drawn without its highlight.
  m_nLastSelIndex = -1;
  if (MediaItemRecord* item = m_list.AtRow(held + 1)) {
    ShowPageItem(item->wFileIndex, *item);
    if (m_bActive) UpdateRect(&kRowRects[held]);
  }
  // Sliding off the row before letting go cancels the tap.
  if (RowAt(kRowRects, pt) == held) TapRow(held);
}

void CUSBDlg::TapRow(int row) {
  const MediaItemRecord* item = m_list.AtRow(row + 1);
  if (!item) return;
  const MediaItemAction action = ActionOfItemType(item->bType);
  if (action == MEDIA_ITEM_IGNORED) return;
  if (action == MEDIA_ITEM_KEY || !SameMcuText(item->szName, m_texts.szTitle)) {
    // The key carries the row counted from 0, so the third row sends 2.
    const BYTE key[3] = {MCU_KEY_SRC_MEDIA, MCU_MEDIA_KEY_ROW, static_cast<BYTE>(row)};
    SendToMcu(3, COM_CPU_TO_MCU_KEY, key);
    Beep();
  }
  if (action == MEDIA_ITEM_PLAYS) ShowPlayDlg();
}

void CUSBDlg::ShowPlayDlg() {
  // The skin record is built before the page that is created or shown below.
  BuildSkinRecord(g_pDvdPlaySkin);
  // A page that exists is reused: its animation timer, stopped on hiding, starts again and it gets
  // the current source. A new page is also handed the texts gathered so far.
  if (m_pPlayDlg) {
    m_pPlayDlg->StartAnimTimer();
    m_pPlayDlg->SendMessage(WM_SHOWWINDOW, SW_SHOW);
    m_pPlayDlg->SetSourceIcon(static_cast<UINT>(m_nSourceMode));
  } else {
    CreateScreen(m_pPlayDlg, IDD_DVDPLAY, this, static_cast<UINT>(m_nSourceMode), m_texts);
    m_pPlayDlg->SendMessage(WM_SHOWWINDOW, SW_SHOW);
  }
}

// Also runs when the now-playing page reports that it was closed, so that page stays away for a
// full 10 s before it can return.
void CUSBDlg::ResetTimer() {
  OutputDebugStringW(u"[ORVANE] media browser: idle timer restarted\r\n");
  SetTimer(kIdleTimer, kIdleMs);
}

void CUSBDlg::DestroyPlayDlg() { DestroyScreen(m_pPlayDlg); }

void CUSBDlg::OnTimer(UINT_PTR nIDEvent) {
  // If one of these conditions fails, the timer keeps running and they are tested again 10 s
  // later.
  if (nIDEvent == kIdleTimer && m_nCategory != 255 && PageReturnsInState(m_nPlayState) && IsWindowVisible() &&
      m_nPlayStatus == 2 && !(m_pPlayDlg && m_pPlayDlg->IsWindowVisible())) {
    // With the page up there is nothing to wait for; a touch on the browser or the closing of the
    // page starts the timer again.
    KillTimer(kIdleTimer);
    ShowPlayDlg();
    SendStrToMcu(COM_CPU_TO_MCU_PLAYPAGE, nullptr);
  } else if (nIDEvent == kMessageTimer) {
    // Windows timers repeat, so this one is stopped by hand to make the message vanish just once.
    KillTimer(kMessageTimer);
    ShowListStatus(0);
    // Wiping the message may have taken part of the volume indicator in the same strip, so it is
    // drawn again.
    if (m_bVolumeShown) DrawVolume();
  }
  CCeBasicDlg::OnTimer(nIDEvent);
}

void CUSBDlg::OnPaint() {
  // Painting also marks the browser as active. Until then OnLButtonDown goes no further than the
  // rows, and buttons do not fire.
  m_bActive = TRUE;
  Default();
}

void CUSBDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CCeBasicDlg::OnActivate(nState, pWndOther, bMinimized);
  m_bActive = nState == WA_ACTIVE;
}

void CUSBDlg::OnDestroy() {
  CCeBasicDlg::OnDestroy();
  // Both pages go before the labels freed at the end, which the now-playing page uses as well.
  DestroyScreen(m_pNumDlg);
  DestroyScreen(m_pPlayDlg);
  m_list.Clear();
  m_images.Release();
  DeleteSkinBitmaps(m_ahIcon);
  for (HBITMAP* picture : {&m_hHighlight, &m_hPanel, &m_hBtmBar, &m_hSd, &m_hUsb, &m_hCd}) DeleteSkinBitmap(*picture);
  m_page.Release();
  // Pairs with LoadMediaLabels in the constructor.
  FreeMediaLabels();
}
