// Touches on the launcher: a tap fires an icon or page button on release, the volume area
// mutes, a horizontal swipe turns the page, and a long press lets the user drag an icon onto
// another one to swap their places, the new order being saved at once.
#include <common.h>
#include "HomeCommands.h"
#include "HomeDlg.h"
#include "HomeDrawing.h"
#include "HomeTimers.h"
#include "shell/core/base/McuKeys.h"
#include "shell/core/base/shell_config.h"
#include "skin/screen_state.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

constexpr DWORD kDebounceMs = 300;

constexpr int kIconsPerPage = 8;
constexpr int kLastPage = 2;
constexpr RECT kVolumeArea{200, 425, 280, 480};

constexpr LONG kSwipeLowestY = 395;  // the bottom bar's page buttons lie below: no swipes there
constexpr int kSwipeMinDx = 61;
constexpr int kMoveStep = 10;  // finger jitter below this, in both axes, is not a move
constexpr LONG kDragLowestTop = 220;
constexpr LONG kNextPageEdge = 670;
constexpr LONG kPrevPageEdge = 10;
constexpr LONG kTremble = 5;

CRect CellAt(LONG left, LONG top) { return CRect(left, top, left + HOME_CELL_WIDTH, top + HOME_CELL_HEIGHT); }

CRect CellOf(const RECT& r) { return CellAt(r.left, r.top); }

// A released entry's rectangle down to the bottom of its caption.
CRect WithCaption(const RECT& r) { return CRect(r.left, r.top, r.right, r.top + HOME_CELL_HEIGHT); }

CRect Union(const RECT& a, const RECT& b) {
  CRect both;
  ::UnionRect(&both, &a, &b);
  return both;
}

void CopyArea(CDC& to, CDC& from, const RECT& r) {
  to.BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &from, r.left, r.top, SRCCOPY);
}

// The wallpaper's `from` rectangle into any image at (x, y): the strips hold three pages side by
// side, each over the same wallpaper.
void CopyWallpaper(CHomeDlg& home, CDC& to, int x, int y, const CRect& from) {
  if (!to.GetSafeHdc()) return;
  CWallpaperSource(home).CopyTo(to, x, y, from.Width(), from.Height(), from.left, from.top);
}

// The target trembles within kTremble of its home, swinging to the far side when pushed past it.
LONG Tremble(LONG moved, LONG home) {
  if (moved >= home + kTremble) return home - kTremble;
  if (moved <= home - kTremble) return home + kTremble;
  return moved;
}

}  // namespace

// The steps of a press, a drag and a release on the launcher's state.
struct CHomeDlg::TouchSteps {
  // A cell as an icon drawn alone covers it: its caption may reach below the cell, and what is
  // erased with the cell must take the caption's whole height, or its lowest rows stay behind.
  static CRect DrawnCellAt(const CHomeDlg& home, LONG left, LONG top) {
    return CRect(left, top, left + HOME_CELL_WIDTH, top + home.m_drag.m_nDrawnCellHeight);
  }

  static CRect DrawnCellOf(const CHomeDlg& home, const RECT& r) { return DrawnCellAt(home, r.left, r.top); }

  static int EntryCount(const CHomeDlg& home) {
    return static_cast<int>(std::min<INT_PTR>(home.m_arrButtons.GetSize(), HOME_ENTRY_COUNT));
  }

  static bool IsIcon(const CHomeDlg& home, int i) { return i >= 0 && i < HOME_ICON_COUNT && i < EntryCount(home); }

  static SkinButton* Entry(const CHomeDlg& home, int i) { return SkinButtonAt(home.m_arrButtons, i); }

  // An icon with its caption below it, into the off-screen image.
  static void DrawIconAt(CHomeDlg& home, HBITMAP image, int entry, POINT at) {
    DrawTransBmp(home.m_dcMem, nullptr, image, at.x, at.y, 255);
    if (IsIcon(home, entry))
      DrawTransBmp(home.m_dcMem, nullptr, home.m_ahTextBmp[entry], at.x, at.y + HOME_CAPTION_DY, 255);
  }

  static LONG DrawnCellHeight(const CHomeDlg& home) {
    LONG height = HOME_CELL_HEIGHT;
    for (HBITMAP caption : home.m_ahTextBmp) {
      BITMAP info;
      if (caption && GetObject(caption, sizeof info, &info))
        height = std::max<LONG>(height, HOME_CAPTION_DY + info.bmHeight);
    }
    return height;
  }

  // The wallpaper over an area of an image where the dragged icon or the drop target was drawn,
  // with the other icons that reach into it (a caption may overlap the icon below) put back from
  // `neighbours`.
  static void ClearToWallpaper(CHomeDlg& home, CDC& image, const CRect& area, CDC& neighbours) {
    CopyWallpaper(home, image, area.left, area.top, area);
    for (int i = 0; i < HOME_ICON_COUNT && i < EntryCount(home); ++i) {
      if (i == home.m_press.m_nPressed || i == home.m_drag.m_nDropTarget) continue;
      const CRect overlap = area & CellOf(Entry(home, i)->rc);
      if (!overlap.IsRectEmpty()) CopyArea(image, neighbours, overlap);
    }
  }

  static int FindDropTarget(const CHomeDlg& home, const CRect& dragged) {
    for (int i = 0; i < HOME_ICON_COUNT && i < EntryCount(home); ++i) {
      const RECT& r = Entry(home, i)->rc;
      if (i != home.m_press.m_nPressed &&
          RectsOverlap(dragged.left, dragged.top, dragged.right, dragged.bottom, r.left, r.top, r.right, r.bottom))
        return i;
    }
    return -1;
  }

  static void PressEntry(CHomeDlg& home, int i, POINT point) {
    SkinButton* button = Entry(home, i);
    home.m_press.rectSel = button->rc;
    button->bPressed = 1;
    home.m_bTitleDown = TRUE;
    home.DrawIcon(i);
    home.InvalidateRect(&button->rc, FALSE);
    if (button->rc.top >= HOME_BAR_TOP) {
      g_bSwipeEnabled = FALSE;  // a page button
      return;
    }
    home.m_drag.m_ptLast = point;
    home.m_drag.m_lMovPicLeft = button->rc.left;
    home.m_drag.m_lMovPicTop = button->rc.top;
    home.m_press.m_nPressed = i;
    home.m_drag.m_nGrabDy = point.y - button->rc.top;
    home.m_drag.m_hDragBmp = home.m_ahBtnBmp[i][1];
    home.m_drag.m_nDrawnCellHeight = DrawnCellHeight(home);
    home.SetTimer(TIMER_LONG_PRESS, TIMER_LONG_PRESS_MS, nullptr);
    home.PrepareDragImage();
  }

  static void PressLauncher(CHomeDlg& home, POINT point) {
    home.m_bTitleDown = FALSE;
    home.m_bReleasing = FALSE;
    // A bouncing contact: each quick press restarts the wait.
    const DWORD now = GetTickCount();
    const bool bounce = now - home.m_press.m_dwLastDown < kDebounceMs;
    home.m_press.m_dwLastDown = now;
    if (bounce) return;
    home.m_press.m_ptPress = point;
    for (int i = 0; i < EntryCount(home); ++i) {
      if (PtInRect(&Entry(home, i)->rc, point)) {
        PressEntry(home, i, point);
        return;
      }
    }
  }

  // The entry released over itself is drawn up now and fires once the release is done.
  static bool RedrawReleasedEntry(CHomeDlg& home, POINT point) {
    for (int i = 0; i < EntryCount(home); ++i) {
      const SkinButton* button = Entry(home, i);
      if (!button->bPressed || !PtInRect(&button->rc, point)) continue;
      home.DrawIcon(i);
      const CRect cell = WithCaption(button->rc);
      home.InvalidateRect(&cell, FALSE);
      return true;
    }
    return false;
  }

  // A drop outside every icon: the icon goes back to its home, where the page shows it.
  static void ReturnHome(CHomeDlg& home) {
    const int dragged = home.m_press.m_nPressed;
    // The drag background rather than the wallpaper: the dragged cell may cover a neighbour's
    // caption, and on another page than the icon's own nothing else would wipe the image off.
    const CRect current = DrawnCellAt(home, home.m_drag.m_lMovPicLeft, home.m_drag.m_lMovPicTop);
    CopyArea(home.m_dcMem, home.m_dcDrag, current);
    home.UpdateRect(&current);
    if (dragged / kIconsPerPage != home.m_nPage) return;
    const CRect cell = CellOf(Entry(home, dragged)->rc);
    home.RestoreBgRect(&cell);
    DrawIconAt(home, home.m_ahBtnBmp[dragged][0], dragged, cell.TopLeft());
    home.UpdateRect(&cell);
  }

  static void SwapEntries(CHomeDlg& home, int a, int b) {
    SkinButton* first = Entry(home, a);
    SkinButton* second = Entry(home, b);
    std::swap(home.m_ahBtnBmp[a], home.m_ahBtnBmp[b]);
    std::swap(home.m_ahTextBmp[a], home.m_ahTextBmp[b]);
    std::swap(first->nID, second->nID);
    std::swap(first->szName, second->szName);
    std::swap(home.m_anEntryIcon[a], home.m_anEntryIcon[b]);
  }

  // The dragged icon takes the target's place and the target the dragged icon's home.
  static void DropOnto(CHomeDlg& home, int target) {
    const int dragged = home.m_press.m_nPressed;
    const CRect draggedArea = Union(DrawnCellAt(home, home.m_drag.m_lMovPicLeft, home.m_drag.m_lMovPicTop),
                                    DrawnCellAt(home, home.m_drag.m_ptTarget.x, home.m_drag.m_ptTarget.y));
    home.RestoreBgRect(&draggedArea);
    CRect client;
    home.GetClientRect(&client);
    for (int i = 0; i < HOME_ICON_COUNT && i < EntryCount(home); ++i) {
      const CRect cell = DrawnCellOf(home, Entry(home, i)->rc);
      if (i != dragged && i != target && !(cell & client).IsRectEmpty()) CopyArea(home.m_dcMem, home.m_dcDrag, cell);
    }
    const CRect targetHome = CellOf(Entry(home, target)->rc);
    const CRect draggedHome = CellOf(Entry(home, dragged)->rc);
    DrawIconAt(home, home.m_ahBtnBmp[dragged][0], dragged, targetHome.TopLeft());
    home.RestoreBgRect(&draggedHome);
    DrawIconAt(home, home.m_ahBtnBmp[target][0], target, draggedHome.TopLeft());
    for (const CRect* r : {&draggedArea, &targetHome, &draggedHome}) home.UpdateRect(r);

    SwapEntries(home, dragged, target);
    // Each entry carries its icon number, so the order saved is the one shown whatever ids the
    // skin gives the commands.
    std::copy_n(home.m_anEntryIcon, MAIN_INDEX_COUNT, g_anMainIndex);
    SaveMainIndex();
  }

  static void ClearDragState(CHomeDlg& home) {
    home.m_drag.m_bDragArmed = FALSE;
    home.m_drag.m_bDragStarted = FALSE;
    home.m_drag.m_lMovPicLeft = 0;
    home.m_drag.m_lMovPicTop = 0;
    home.m_drag.m_ptTarget = home.m_drag.m_ptLast = home.m_drag.m_ptFinger = CPoint();
    home.m_press.m_nPressed = -1;
    home.m_drag.m_nDropTarget = -1;
    home.InvalidateRect(&home.m_press.rectSel, FALSE);
    ::SetRectEmpty(&home.m_press.rectSel);
    home.m_drag.m_bDragDrawn = FALSE;
  }

  // The end of a drawn drag; TRUE when the highlighted mode's icon took part and needs its
  // highlight back.
  static bool EndDrag(CHomeDlg& home) {
    const int dragged = home.m_press.m_nPressed;
    const int target = home.m_drag.m_nDropTarget;
    bool rehighlight = false;
    if (IsIcon(home, dragged)) {
      const int highlighted = home.FindButtonForMode(home.m_nHighlightMode);
      rehighlight = highlighted == dragged || (target >= 0 && highlighted == target);
      if (IsIcon(home, target) && target != dragged) {
        DropOnto(home, target);
      } else {
        ReturnHome(home);
      }
    }
    home.RebuildStrips();
    home.Invalidate(FALSE);
    ClearDragState(home);
    return rehighlight;
  }

  // One counted move of a drag: the image leaves its previous cell, the icon under it becomes the
  // drop target and trembles, and the image is drawn at its new place; all of it shows at once.
  static void DrawDragStep(CHomeDlg& home, const CRect& previous, int dx, int dy) {
    CRect erased = previous;
    if (home.m_drag.m_nDropTarget >= 0)
      erased = Union(previous, DrawnCellAt(home, home.m_drag.m_ptTarget.x, home.m_drag.m_ptTarget.y));
    CopyArea(home.m_dcMem, home.m_dcDrag, erased);
    home.m_drag.m_bDragDrawn = TRUE;

    const CRect dragged = DrawnCellAt(home, home.m_drag.m_lMovPicLeft, home.m_drag.m_lMovPicTop);
    const int target = FindDropTarget(home, CellAt(home.m_drag.m_lMovPicLeft, home.m_drag.m_lMovPicTop));
    if (target < 0) {
      home.m_drag.m_nDropTarget = -1;
    } else if (target != home.m_drag.m_nDropTarget) {
      if (home.m_drag.m_nDropTarget >= 0) {
        CopyArea(home.m_dcMem, home.m_dcDrag, DrawnCellOf(home, Entry(home, target)->rc));
        CopyArea(home.m_dcMem, home.m_dcDrag, DrawnCellOf(home, Entry(home, home.m_drag.m_nDropTarget)->rc));
      }
      home.m_drag.m_nDropTarget = target;
      home.m_drag.m_ptTarget = CRect(Entry(home, target)->rc).TopLeft();
    }

    CRect trembledFrom, trembledTo;
    if (home.m_drag.m_nDropTarget >= 0 && home.m_drag.m_nDropTarget != home.m_press.m_nPressed) {
      const RECT& targetHome = Entry(home, home.m_drag.m_nDropTarget)->rc;
      const CPoint at(Tremble(home.m_drag.m_ptTarget.x + dx, targetHome.left),
                      Tremble(home.m_drag.m_ptTarget.y + dy, targetHome.top));
      trembledFrom = DrawnCellAt(home, home.m_drag.m_ptTarget.x, home.m_drag.m_ptTarget.y);
      trembledTo = DrawnCellAt(home, at.x, at.y);
      ClearToWallpaper(home, home.m_dcMem, trembledFrom, home.m_dcDrag);
      ClearToWallpaper(home, home.m_dcMem, trembledTo, home.m_dcDrag);
      DrawIconAt(home, home.m_ahBtnBmp[home.m_drag.m_nDropTarget][0], home.m_drag.m_nDropTarget, at);
      home.m_drag.m_ptTarget = at;
    }

    DrawIconAt(home, home.m_drag.m_hDragBmp, home.m_press.m_nPressed, dragged.TopLeft());
    home.UpdateRect(&dragged);
    home.UpdateRect(&erased);
    if (!trembledTo.IsRectEmpty()) {
      home.UpdateRect(&trembledFrom);
      home.UpdateRect(&trembledTo);
    }
  }
};

BOOL RectsOverlap(int l1, int t1, int r1, int b1, int l2, int t2, int r2, int b2) {
  return !(r1 < l2 || l1 > r2 || b1 < t2 || t1 > b2);
}

void CHomeDlg::OnLButtonDown(UINT nFlags, CPoint point) {
  // A press ignored while reversing starts no press either: its release must not be taken for a
  // swipe from the last press that counted.
  if (!g_bBacksight) m_bLButtonDown = TRUE;
  if (g_bHomeEntered && !g_bBacksight && !m_bSliding) {
    if (PtInRect(&kVolumeArea, point)) {
      SendMuteKey();
    } else {
      TouchSteps::PressLauncher(*this, point);
    }
  }
  // The main window has no title bar: the skinned base's title handling is not wanted here.
  CDialog::OnLButtonDown(nFlags, point);
}

void CHomeDlg::PrepareDragImage() {
  CRect client;
  GetClientRect(&client);
  if (!m_dcDrag.GetSafeHdc()) {
    CClientDC window(this);
    m_dcDrag.CreateCompatibleDC(&window);
    m_bmpDrag.CreateCompatibleBitmap(&window, client.Width(), client.Height());
    m_dcDrag.SelectObject(&m_bmpDrag);
  }
  CopyArea(m_dcDrag, m_dcMem, client);
  if (m_drag.m_nDropTarget < 0)
    TouchSteps::ClearToWallpaper(*this, m_dcDrag, TouchSteps::DrawnCellOf(*this, m_press.rectSel), m_dcMem);
}

void CHomeDlg::OnLongPressTimer() {
  m_drag.m_bDragArmed = TRUE;
  g_bSwipeEnabled = FALSE;
}

void CHomeDlg::OnMouseMove(UINT nFlags, CPoint point) {
  CDialog::OnMouseMove(nFlags, point);
  if (!m_drag.m_bDragArmed || !(nFlags & MK_LBUTTON)) return;
  if (PtInRect(&m_press.rectSel, point) && m_press.m_nPressed / kIconsPerPage == m_nPage) m_drag.m_bDragStarted = TRUE;
  if (!m_drag.m_bDragStarted || g_bSwipeEnabled || !TouchSteps::IsIcon(*this, m_press.m_nPressed)) return;

  m_drag.m_ptFinger = point;
  const int dx = point.x - m_drag.m_ptLast.x;
  const int dy = point.y - m_drag.m_ptLast.y;
  if (std::abs(dx) <= kMoveStep && std::abs(dy) <= kMoveStep) return;
  const CRect previous = TouchSteps::DrawnCellAt(*this, m_drag.m_lMovPicLeft, m_drag.m_lMovPicTop);
  m_drag.m_lMovPicLeft += dx;
  m_drag.m_lMovPicTop += dy;
  if (m_drag.m_lMovPicTop < 0 || m_drag.m_lMovPicTop > kDragLowestTop) {
    m_drag.m_lMovPicTop = std::clamp<LONG>(m_drag.m_lMovPicTop, 0, kDragLowestTop);
    m_drag.m_ptFinger.y = m_drag.m_nGrabDy + m_drag.m_lMovPicTop;
  }

  // Held at a screen edge, the drag turns the page; every move there starts the wait anew.
  if (m_drag.m_lMovPicLeft >= kNextPageEdge && m_nPage != kLastPage) {
    SetTimer(TIMER_EDGE_NEXT, TIMER_EDGE_MS, nullptr);
  } else {
    KillTimer(TIMER_EDGE_NEXT);
  }
  if (m_drag.m_lMovPicLeft <= kPrevPageEdge && m_nPage != 0) {
    SetTimer(TIMER_EDGE_PREV, TIMER_EDGE_MS, nullptr);
  } else {
    KillTimer(TIMER_EDGE_PREV);
  }
  m_drag.m_ptLast = m_drag.m_ptFinger;

  TouchSteps::DrawDragStep(*this, previous, dx, dy);
}

void CHomeDlg::OnEdgeTimer(UINT id) {
  KillTimer(id);
  const int page = id == TIMER_EDGE_NEXT ? m_nPage + 1 : m_nPage - 1;
  if (page < 0 || page > kLastPage) return;
  // The icon's home shows empty while the pages slide by under it.
  if (TouchSteps::IsIcon(*this, m_press.m_nPressed)) {
    const RECT& rect = TouchSteps::Entry(*this, m_press.m_nPressed)->rc;
    const CRect inStrip = CellAt(rect.left + HOME_PAGE_WIDTH * m_nPage, rect.top);
    if (m_dcIconStrip.GetSafeHdc()) m_dcIconStrip.FillSolidRect(&inStrip, RGB(0, 0, 0));
    const LONG ownPageLeft = HOME_PAGE_WIDTH * (m_press.m_nPressed / kIconsPerPage);
    CopyWallpaper(*this, m_dcPageStrip, inStrip.left, inStrip.top, CellAt(inStrip.left - ownPageLeft, inStrip.top));
  }
  SendMessage(WM_COMMAND, ID_PAGE1 + static_cast<UINT>(page));
  if (m_drag.m_bDragDrawn && m_bTitleDown) {
    CRect client;
    GetClientRect(&client);
    CopyArea(m_dcDrag, m_dcMem, client);
    const CRect cell = TouchSteps::DrawnCellAt(*this, m_drag.m_lMovPicLeft, m_drag.m_lMovPicTop);
    TouchSteps::DrawIconAt(*this, m_drag.m_hDragBmp, m_press.m_nPressed, cell.TopLeft());
    InvalidateRect(&cell, FALSE);
  }
}

void CHomeDlg::OnLButtonUp(UINT nFlags, CPoint point) {
  const bool pressed = g_bHomeEntered && m_bLButtonDown;
  if (pressed) m_bLButtonDown = FALSE;
  if (pressed && !m_bSliding) {
    m_bReleasing = TRUE;
    for (UINT timer : {TIMER_LONG_PRESS, TIMER_EDGE_NEXT, TIMER_EDGE_PREV}) KillTimer(timer);
    const bool released = !m_drag.m_bDragDrawn && TouchSteps::RedrawReleasedEntry(*this, point);
    if (g_bSwipeEnabled && m_press.m_ptPress.y <= kSwipeLowestY && point.y <= kSwipeLowestY) {
      m_press.m_ptRelease = point;
      OnSwipe();
    }
    bool rehighlight = false;
    if (m_drag.m_bDragDrawn) {
      rehighlight = TouchSteps::EndDrag(*this);
    } else {
      // A long press without a drag arms nothing for the presses that follow.
      m_drag.m_bDragArmed = FALSE;
      m_drag.m_bDragStarted = FALSE;
    }
    if (!released && m_bTitleDown) ReleasePressedIcon();
    if (rehighlight) HighlightModeButton(m_nHighlightMode);
    FireReleasedIcon();
    g_bSwipeEnabled = TRUE;
  }
  CDialog::OnLButtonUp(nFlags, point);
}

void CHomeDlg::OnSwipe() {
  const int dx = m_press.m_ptRelease.x - m_press.m_ptPress.x;
  int page = -1;
  if (dx >= kSwipeMinDx && m_nPage > 0) page = m_nPage - 1;
  if (dx <= -kSwipeMinDx && m_nPage < kLastPage) page = m_nPage + 1;
  if (page >= 0) PostMessage(WM_COMMAND, ID_PAGE1 + static_cast<UINT>(page));
}

void CHomeDlg::ReleasePressedIcon() {
  for (int i = 0; i < TouchSteps::EntryCount(*this); ++i) {
    SkinButton* button = TouchSteps::Entry(*this, i);
    if (!button->bPressed) continue;
    DrawIcon(i);
    const CRect cell = WithCaption(button->rc);
    InvalidateRect(&cell, FALSE);
    button->bPressed = 0;
    return;
  }
}

void CHomeDlg::FireReleasedIcon() {
  if (!m_bReleasing) return;
  m_bReleasing = FALSE;
  for (int i = 0; i < TouchSteps::EntryCount(*this); ++i) {
    SkinButton* button = TouchSteps::Entry(*this, i);
    if (!button->bPressed) continue;
    button->bPressed = 0;
    Beep();
    SendMessage(WM_COMMAND, static_cast<WPARAM>(button->nID));
    return;
  }
}
