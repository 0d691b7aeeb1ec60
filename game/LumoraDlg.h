// The game's one full-screen window: draws the board, the buttons, the messages and the
// countdown from its bitmaps into an 800 x 480 back buffer, and plays the game on the presses.
#pragma once

#include <afxwin.h>
#include "LumoraBoard.h"

class CLumoraDlg : public CDialog, public CLumoraBoard {
public:
  explicit CLumoraDlg(CWnd* pParent = nullptr);

  // Screen layout.
  static constexpr int kBoardLeft = 17;
  static constexpr int kBoardTop = 67;
  static constexpr int kCellWidth = 79;
  static constexpr int kCellHeight = 80;
  static constexpr UINT_PTR kTimerCountdown = 1;
  static constexpr int kPairsToWin = 20;

protected:
  BOOL OnInitDialog() override;
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

private:
  void LoadBitmaps();
  void CreateBuffers();
  // Board presses; false when the point holds no tile, so the buttons are tried.
  bool PressCell(CPoint point);
  void PressButtons(CPoint point);
  // The cell under a press; false off the board.
  bool HitCell(CPoint point, int& nCol, int& nRow) const;
  CRect CellRect(int nCol, int nRow) const;
  void MarkCell(int nCol, int nRow);
  void ClearSelection();
  void StartGame();
  void DrawTiles();
  void DrawStartButton();
  void DrawExitButton();
  void DrawLevelButtons();
  // Shows a pressed button for 100 ms straight on the window.
  void FlashButton(BOOL& fgDown, void (CLumoraDlg::*pfnDraw)());
  void DrawButtonOnWindow(CBitmap& bitmap, const RECT& rect);
  void DrawBitmap(CDC& dc, CBitmap& bitmap, int x, int y);
  void ShowMessage(LPCWSTR lpszText);
  void ShowSeconds();
  void RestoreFromClean(const RECT& rect);
  static void Broadcast(UINT uMsg);

  int m_nSelCol = -1;
  int m_nSelRow = -1;
  int m_nPairs = 0;
  BOOL m_fgStartDown = 0;
  BOOL m_fgExitDown = 0;
  BOOL m_fgLevel1 = 0;
  BOOL m_fgLevel2 = 0;
  BOOL m_fgLevel3 = 0;
  BOOL m_fgGameOver = 0;
  BOOL m_fgNotStarted = 1;
  int m_nLevel = 0;

  CBitmap m_bmpTiles;
  CBitmap m_bmpBackground;
  CBitmap m_bmpStart, m_bmpStartDown;
  CBitmap m_bmpExit, m_bmpExitDown;
  CBitmap m_bmpLevel1, m_bmpLevel1Sel;
  CBitmap m_bmpLevel2, m_bmpLevel2Sel;
  CBitmap m_bmpLevel3, m_bmpLevel3Sel;
  CBitmap m_bmpMem;    // the back buffer's bitmap
  CBitmap m_bmpClean;  // the clean copy's bitmap
  CDC m_dcMem;         // back buffer: everything is drawn here
  CDC m_dcBack;        // the background picture
  CDC m_dcClean;       // an untouched copy of the background
  CFont m_fontMessage;
};
