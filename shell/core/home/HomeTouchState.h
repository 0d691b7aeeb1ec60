// What the launcher's touch handling (HomeTouch.cpp) keeps between a press, the moves and the
// release: the press that counted, and the drag of an icon onto another after a long press.
#pragma once

#include <afxwin.h>
#include "HomeLayout.h"

struct LauncherPress {
  int m_nPressed = -1;            // the launcher entry pressed last
  RECT rectSel = {};              // its rectangle
  CPoint m_ptPress, m_ptRelease;  // the last accepted press and the last release
  DWORD m_dwLastDown = 0;         // tick count of the last press: a quicker one is a bounce
};

struct LauncherDrag {
  BOOL m_bDragArmed = FALSE;    // the long press has elapsed
  BOOL m_bDragStarted = FALSE;  // the finger moved inside the pressed icon after that
  BOOL m_bDragDrawn = FALSE;    // the dragged image has been drawn at least once
  CPoint m_ptLast, m_ptFinger;  // the last counted move, the finger now
  LONG m_lMovPicLeft = 0;       // top-left of the dragged image
  LONG m_lMovPicTop = 0;
  int m_nGrabDy = 0;  // finger y minus the icon's top at the press
  HBITMAP m_hDragBmp = nullptr;
  int m_nDropTarget = -1;                      // the icon under the dragged image
  CPoint m_ptTarget;                           // where that icon is drawn while it trembles
  LONG m_nDrawnCellHeight = HOME_CELL_HEIGHT;  // a cell with the tallest caption, taken at each press on an icon
};
