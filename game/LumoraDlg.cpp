/*
 * Runs the game's window: drawing, presses and the countdown. Most drawing goes into the back
 * buffer m_dcMem, which OnPaint copies to the screen, so a change there shows only after an
 * invalidate. m_dcBack and m_dcClean hold the plain background, used to wipe tiles, texts and
 * buttons. A press goes to the board first and then to the buttons. A level has to be picked
 * before Start deals a board and starts the timer, and the game ends when all pairs are gone or
 * the time runs out.
 */
#include "LumoraDlg.h"

#include "LumoraMessages.h"
#include "LumoraRes.h"

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 480;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr int kLowSeconds = 10;
constexpr DWORD kButtonDownMs = 100;

// PtInRect leaves out the right and bottom edges, so y = 196 hits neither Start nor level 1.
// Levels 1 and 2 overlap at y = 264, where level 1 wins because it is tested first.
const CRect kStartRect(661, 128, 783, 196);
const CRect kLevel1Rect(661, 197, 783, 265);
const CRect kLevel2Rect(661, 264, 783, 330);
const CRect kLevel3Rect(661, 331, 783, 400);
const CRect kExitRect(661, 400, 783, 469);
const CRect kTimeRect(700, 80, 800, 120);
const CRect kMessageRect(100, 200, 600, 300);
const CRect kLeftPart(0, 0, 660, kScreenHeight);
// The panel starts below the time display, which ends at y = 120, so redrawing the level buttons
// leaves the time alone.
const CRect kPanelRect(660, 127, kScreenWidth, kScreenHeight);

const WCHAR kStartPrompt[] = u"祝您玩的愉快，请选择难度";
const WCHAR kWonText[] = u"恭喜您，胜利了！";
const WCHAR kLostText[] = u"很遗憾，您输了！";

}  // namespace

BEGIN_MESSAGE_MAP(CLumoraDlg, CDialog)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CLumoraDlg::CLumoraDlg(CWnd* pParent) : CDialog(IDD_LUMORA_DIALOG, pParent) {}

BOOL CLumoraDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowPos(&wndTopMost, 0, 0, kScreenWidth, kScreenHeight, SWP_SHOWWINDOW);
  ShowWindow(SW_SHOW);
  // The order matters: CreateBuffers selects the background bitmap loaded here, and ShowMessage
  // draws into the buffer made there.
  LoadBitmaps();
  CreateBuffers();
  ShowMessage(kStartPrompt);
  return TRUE;
}

void CLumoraDlg::LoadBitmaps() {
  const struct {
    // This is a reference, so that Attach hands the loaded handle to the dialog's own member. The
    // member then owns it until OnDestroy.
    CBitmap& bitmap;
    UINT nID;
  } resources[] = {
      {m_bmpTiles, IDB_TILES},   {m_bmpBackground, IDB_BACKGROUND},
      {m_bmpStart, IDB_START},   {m_bmpStartDown, IDB_START_DOWN},
      {m_bmpExit, IDB_EXIT},     {m_bmpExitDown, IDB_EXIT_DOWN},
      {m_bmpLevel1, IDB_LEVEL1}, {m_bmpLevel1Sel, IDB_LEVEL1_SEL},
      {m_bmpLevel2, IDB_LEVEL2}, {m_bmpLevel2Sel, IDB_LEVEL2_SEL},
      {m_bmpLevel3, IDB_LEVEL3}, {m_bmpLevel3Sel, IDB_LEVEL3_SEL},
  };
  for (const auto& resource : resources) resource.bitmap.Attach(LoadResBitmap(resource.nID));
}

void CLumoraDlg::CreateBuffers() {
  CClientDC dcWindow(this);
  m_dcBack.CreateCompatibleDC(&dcWindow);
  m_dcBack.SelectObject(&m_bmpBackground);
  m_dcMem.CreateCompatibleDC(&dcWindow);
  // The bitmap is made to match the window's DC, because a new memory DC holds a monochrome bitmap
  // and would yield another one.
  m_bmpMem.CreateCompatibleBitmap(&dcWindow, kScreenWidth, kScreenHeight);
  m_dcMem.SelectObject(&m_bmpMem);
  m_dcMem.BitBlt(0, 0, kScreenWidth, kScreenHeight, &m_dcBack, 0, 0, SRCCOPY);
  m_dcClean.CreateCompatibleDC(&dcWindow);
  m_bmpClean.CreateCompatibleBitmap(&dcWindow, kScreenWidth, kScreenHeight);
  m_dcClean.SelectObject(&m_bmpClean);
  m_dcClean.BitBlt(0, 0, kScreenWidth, kScreenHeight, &m_dcBack, 0, 0, SRCCOPY);

  LOGFONTW lf{};
  lf.lfHeight = 50;
  lf.lfWeight = 600;
  lf.lfCharSet = ANSI_CHARSET;
  lstrcpynW(lf.lfFaceName, u"Tahoma", LF_FACESIZE);
  m_fontMessage.CreateFontIndirect(&lf);
  // The text mode and the font stay selected in the buffer, so ShowMessage and ShowSeconds set
  // just the colour.
  m_dcMem.SetBkMode(TRANSPARENT);
  m_dcMem.SelectObject(&m_fontMessage);
}

void CLumoraDlg::OnLButtonDown(UINT nFlags, CPoint point) {
  // PressCell returns true for any press on a tile, even when no game is running, and the buttons
  // are then not tried.
  if (PressCell(point)) return;
  PressButtons(point);
}

void CLumoraDlg::OnLButtonUp(UINT, CPoint) {}

bool CLumoraDlg::HitCell(CPoint point, int& nCol, int& nRow) const {
  const int dx = point.x - kBoardLeft;
  const int dy = point.y - kBoardTop;
  // A press left of or above the board truncates toward column or row 0; it selects nothing.
  if (dx <= 0 || dy <= 0) return false;
  // Rounding up and taking one off puts the boundary pixel into the earlier cell: an offset of
  // exactly one cell width gives column 0, and one pixel more gives column 1.
  nCol = dx / kCellWidth + (dx % kCellWidth != 0 ? 1 : 0) - 1;
  nRow = dy / kCellHeight + (dy % kCellHeight != 0 ? 1 : 0) - 1;
  return nCol < m_nCols && nRow < m_nRows;
}

CRect CLumoraDlg::CellRect(int nCol, int nRow) const {
  const int x = kBoardLeft + kCellWidth * nCol;
  const int y = kBoardTop + kCellHeight * nRow;
  return CRect(x, y, x + kCellWidth, y + kCellHeight);
}

bool CLumoraDlg::PressCell(CPoint point) {
  int nCol = 0, nRow = 0;
  if (!HitCell(point, nCol, nRow) || IsEmpty(nCol, nRow)) return false;
  if (m_fgGameOver || m_fgNotStarted) return true;

  Broadcast(g_uMsgBeep);
  // The mark is drawn on the window and not in the buffer, so the next repaint of that spot
  // removes it.
  MarkCell(nCol, nRow);
  if (m_nSelCol < 0) {
    m_nSelCol = nCol;
    m_nSelRow = nRow;
    return true;
  }
  const bool fgSameCell = nCol == m_nSelCol && nRow == m_nSelRow;
  // The same-cell test has to come before CanLink, which accepts a cell paired with itself, and
  // CanLink does not compare kinds either.
  if (!fgSameCell && Cell(nCol, nRow) == Cell(m_nSelCol, m_nSelRow) && CanLink(m_nSelCol, m_nSelRow, nCol, nRow)) {
    for (const CRect& rect : {CellRect(m_nSelCol, m_nSelRow), CellRect(nCol, nRow)})
      m_dcMem.BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &m_dcBack, rect.left, rect.top, SRCCOPY);
    // Both cells are emptied only after the link test, and later links may pass through them.
    SetCell(m_nSelCol, m_nSelRow, kEmpty);
    SetCell(nCol, nRow, kEmpty);
    if (++m_nPairs == kPairsToWin) {
      KillTimer(kTimerCountdown);
      m_fgGameOver = 1;
      ShowMessage(kWonText);
      Invalidate(FALSE);
      m_nPairs = 0;
    }
  }
  // The marks go with the repaint from the back buffer.
  const CRect first = CellRect(m_nSelCol, m_nSelRow);
  // Both cells are repainted and the selection dropped whether or not they matched, so a failed
  // pair starts over with a new first cell.
  const CRect second = CellRect(nCol, nRow);
  InvalidateRect(&first, TRUE);
  InvalidateRect(&second, TRUE);
  ClearSelection();
  return true;
}

void CLumoraDlg::PressButtons(CPoint point) {
  if (kStartRect.PtInRect(point)) {
    // Without a level, Start does nothing, not even beep. The level is kept after a game, so Start
    // alone deals again at the same one.
    if (m_nLevel == 0) return;
    Broadcast(g_uMsgBeep);
    FlashButton(m_fgStartDown, &CLumoraDlg::DrawStartButton);
    m_nPairs = 0;
    StartGame();
  } else if (kExitRect.PtInRect(point)) {
    Broadcast(g_uMsgBeep);
    FlashButton(m_fgExitDown, &CLumoraDlg::DrawExitButton);
    Broadcast(g_uMsgTiloEnd);
    // OnOK ends the modal loop, so the broadcast has to go out before it.
    OnOK();
  } else {
    const CRect* levelRects[] = {&kLevel1Rect, &kLevel2Rect, &kLevel3Rect};
    for (int nLevel = 1; nLevel <= kMaxLevel; ++nLevel) {
      if (!levelRects[nLevel - 1]->PtInRect(point)) continue;
      Broadcast(g_uMsgBeep);
      m_fgLevel1 = nLevel == 1;
      m_fgLevel2 = nLevel == 2;
      m_fgLevel3 = nLevel == 3;
      DrawLevelButtons();
      // The new level takes effect at the next Start; a running game keeps its board and time.
      m_nLevel = nLevel;
      return;
    }
  }
}

// SendMessageW returns only after the top-level windows have handled the message, so the press
// goes on after that.
void CLumoraDlg::Broadcast(UINT uMsg) { ::SendMessageW(HWND_BROADCAST, uMsg, 0, 0); }

void CLumoraDlg::MarkCell(int nCol, int nRow) {
  const CRect cell = CellRect(nCol, nRow);
  CClientDC dc(this);
  CBrush brush(kRed);
  CPen pen(PS_SOLID, 1, kRed);
  CBrush* pOldBrush = dc.SelectObject(&brush);
  CPen* pOldPen = dc.SelectObject(&pen);
  dc.Ellipse(cell.left, cell.top, cell.left + 10, cell.top + 10);
  // The old brush and pen go back first, because the local ones are destroyed before the DC and a
  // selected GDI object cannot be deleted properly.
  dc.SelectObject(pOldBrush);
  dc.SelectObject(pOldPen);
}

void CLumoraDlg::ClearSelection() {
  // Column -1 stands for no selection; PressCell tests just the column.
  m_nSelCol = -1;
  m_nSelRow = -1;
}

void CLumoraDlg::StartGame() {
  m_fgGameOver = 0;
  if (m_nLevel == 0) return;
  m_fgNotStarted = 0;
  // Setting a timer with an id already in use replaces it, so Start during a game restarts the
  // countdown instead of running two.
  SetTimer(kTimerCountdown, 1000);
  InitBoard(m_nLevel);
  // A cell picked in the last game would otherwise pair with the first press of this one.
  ClearSelection();
  DrawTiles();
  const CRect board(kBoardLeft, kBoardTop, kBoardLeft + kCellWidth * m_nCols, kBoardTop + kCellHeight * m_nRows);
  InvalidateRect(&board, TRUE);
}

void CLumoraDlg::DrawTiles() {
  CDC dcTiles;
  dcTiles.CreateCompatibleDC(&m_dcMem);
  CBitmap* pOld = dcTiles.SelectObject(&m_bmpTiles);
  for (int nRow = 0; nRow < m_nRows; ++nRow) {
    for (int nCol = 0; nCol < m_nCols; ++nCol) {
      if (IsEmpty(nCol, nRow)) continue;
      const CRect cell = CellRect(nCol, nRow);
      // The tile pictures stand one below another in a single bitmap, so kind 3 starts three cell
      // heights down. Empty cells are skipped above, since their -1 has no picture.
      m_dcMem.BitBlt(cell.left, cell.top, kCellWidth, kCellHeight, &dcTiles, 0, kCellHeight * Cell(nCol, nRow),
                     SRCCOPY);
    }
  }
  dcTiles.SelectObject(pOld);
}

void CLumoraDlg::FlashButton(BOOL& fgDown, void (CLumoraDlg::*pfnDraw)()) {
  // The draw method picks its bitmap from this flag, so the flag has to change before each call.
  // It draws straight on the window, because no paint message is handled while the thread sleeps.
  fgDown = 1;
  (this->*pfnDraw)();
  Sleep(kButtonDownMs);
  fgDown = 0;
  (this->*pfnDraw)();
}

void CLumoraDlg::DrawStartButton() { DrawButtonOnWindow(m_fgStartDown ? m_bmpStartDown : m_bmpStart, kStartRect); }

void CLumoraDlg::DrawExitButton() { DrawButtonOnWindow(m_fgExitDown ? m_bmpExitDown : m_bmpExit, kExitRect); }

void CLumoraDlg::DrawButtonOnWindow(CBitmap& bitmap, const RECT& rect) {
  CClientDC dc(this);
  DrawBitmap(dc, bitmap, rect.left, rect.top);
}

void CLumoraDlg::DrawLevelButtons() {
  RestoreFromClean(kPanelRect);
  DrawBitmap(m_dcMem, m_fgLevel1 ? m_bmpLevel1Sel : m_bmpLevel1, kLevel1Rect.left, kLevel1Rect.top);
  DrawBitmap(m_dcMem, m_fgLevel2 ? m_bmpLevel2Sel : m_bmpLevel2, kLevel2Rect.left, kLevel2Rect.top);
  DrawBitmap(m_dcMem, m_fgLevel3 ? m_bmpLevel3Sel : m_bmpLevel3, kLevel3Rect.left, kLevel3Rect.top);
  Invalidate(FALSE);
}

void CLumoraDlg::DrawBitmap(CDC& dc, CBitmap& bitmap, int x, int y) {
  BITMAP info{};
  // A bitmap that did not load is left out and the rest of the screen is still drawn.
  if (!bitmap.GetSafeHandle() || !bitmap.GetBitmap(&info)) return;
  CDC dcSource;
  dcSource.CreateCompatibleDC(&dc);
  CBitmap* pOld = dcSource.SelectObject(&bitmap);
  dc.BitBlt(x, y, info.bmWidth, info.bmHeight, &dcSource, 0, 0, SRCCOPY);
  dcSource.SelectObject(pOld);
}

void CLumoraDlg::RestoreFromClean(const RECT& rect) {
  m_dcMem.BitBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, &m_dcClean, rect.left, rect.top,
                 SRCCOPY);
}

void CLumoraDlg::ShowMessage(LPCWSTR lpszText) {
  // This wipes the tiles from the buffer but not from the board array. After a loss the cells are
  // still filled, and m_fgGameOver is what blocks presses on them.
  RestoreFromClean(kLeftPart);
  CRect rect = kMessageRect;
  m_dcMem.SetTextColor(kWhite);
  // The start prompt is a little wider than the rectangle; it may run on over the board, whose
  // part of the buffer the next message or deal restores.
  m_dcMem.DrawText(lpszText, -1, &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
}

void CLumoraDlg::ShowSeconds() {
  RestoreFromClean(kTimeRect);
  WCHAR szSeconds[16];
  wsprintfW(szSeconds, u"%d", m_nSeconds);
  CRect rect = kTimeRect;
  m_dcMem.SetTextColor(m_nSeconds > kLowSeconds ? kWhite : kRed);
  m_dcMem.DrawText(szSeconds, -1, &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void CLumoraDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kTimerCountdown) return;
  // Zero is shown for a full second before the loss. Level 1 starts at 51, so the first tick shows
  // 50, the 51st shows 0 and the 52nd ends the game.
  if (m_nSeconds == 0) {
    m_fgGameOver = 1;
    ShowMessage(kLostText);
    Invalidate(FALSE);
    KillTimer(kTimerCountdown);
    return;
  }
  --m_nSeconds;
  ShowSeconds();
  Invalidate(FALSE);
}

void CLumoraDlg::OnPaint() {
  CPaintDC dc(this);
  dc.BitBlt(0, 0, kScreenWidth, kScreenHeight, &m_dcMem, 0, 0, SRCCOPY);
}

// TRUE reports the background as erased, so nothing is filled in before OnPaint covers the window,
// which avoids flicker.
BOOL CLumoraDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void CLumoraDlg::OnDestroy() {
  // The DCs let go of their bitmaps as they are deleted; then the bitmaps go.
  m_dcMem.DeleteDC();
  m_dcBack.DeleteDC();
  m_dcClean.DeleteDC();
  for (CGdiObject* pObject :
       std::initializer_list<CGdiObject*>{&m_bmpTiles, &m_bmpBackground, &m_bmpStart, &m_bmpStartDown, &m_bmpExit,
                                          &m_bmpExitDown, &m_bmpLevel1, &m_bmpLevel1Sel, &m_bmpLevel2, &m_bmpLevel2Sel,
                                          &m_bmpLevel3, &m_bmpLevel3Sel, &m_bmpMem, &m_bmpClean, &m_fontMessage})
    pObject->DeleteObject();
  CDialog::OnDestroy();
}
