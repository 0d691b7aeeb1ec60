// The background copy of a screen that redraws single cells: a second off-screen image with the
// screen's wallpaper and fixed panels, from which a cell is erased before its new content is drawn.
#pragma once

#include "CeBasicDlg.h"

class CBackgroundCopy {
public:
  CBackgroundCopy() = default;
  CBackgroundCopy(const CBackgroundCopy&) = delete;
  CBackgroundCopy& operator=(const CBackgroundCopy&) = delete;

  // A new image of the screen's client size holding its wallpaper; the caller then draws its
  // panels into Dc(). The previous image, if any, goes.
  void Rebuild(CCeBasicDlg& screen);
  CDC& Dc() { return m_dcBack; }
  // Copies r of the background into the screen's memory image.
  void Erase(CCeBasicDlg& screen, const RECT& r);
  // Takes r of the screen's memory image as it stands (a panel drawn there) into the background.
  void Keep(CCeBasicDlg& screen, const RECT& r);
  void Release();

private:
  CDC m_dcBack;
  CBitmap m_bmpBack;
};

// The same two copies for a background kept in a DC of the screen's own; nothing while it has none.
void EraseFromBackground(CCeBasicDlg& screen, CDC& background, const RECT& r);
void KeepInBackground(CCeBasicDlg& screen, CDC& background, const RECT& r);
// `background` made a DC that holds the screen's wallpaper bitmap itself (none without one):
// what the screen keeps there is also what RestoreBgRect finds. The DC lets go of the bitmap
// (DeleteDC) before the wallpaper changes.
void SelectWallpaperInto(CDC& background, CCeBasicDlg& screen);
