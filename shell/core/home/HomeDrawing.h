// Drawing steps that the main window's files share: the bottom bar over the wallpaper, the
// wallpaper under a launcher cell, the skin's pictures and the launcher's fixed geometry.
#pragma once

#include "HomeDlg.h"

#define HOME_PAGE_WIDTH 800
#define HOME_PAGE_HEIGHT 400  // the launcher's page area above the bottom bar
#define HOME_BAR_TOP 400
#define HOME_BAR_LEVEL 230  // the bottom bar lets the wallpaper show through

struct CHomeDlg::Drawing {
  // r (on the bottom bar) composed from the wallpaper and the bar in g_dcScratch.
  static void ComposeBarInScratch(CHomeDlg& home, const RECT& r);
  // r copied from g_dcScratch into the off-screen image.
  static void CopyFromScratch(CHomeDlg& home, const RECT& r);
  // Both: r of the off-screen image shows the bare bottom bar.
  static void ComposeBarArea(CHomeDlg& home, const RECT& r);

  // The launcher is usable only with all its entries: the icons and the three page buttons.
  static bool HasLauncher(const CHomeDlg& home) { return home.m_arrButtons.GetSize() == HOME_ENTRY_COUNT; }
  static SkinButton* HomeEntry(const CHomeDlg& home, int i) { return SkinButtonAt(home.m_arrButtons, i); }
};

// The window's wallpaper selected into a memory DC while this lives, for copies to places other
// than the wallpaper's own (the strips).
class CWallpaperSource {
public:
  explicit CWallpaperSource(CHomeDlg& home);
  ~CWallpaperSource();
  CWallpaperSource(const CWallpaperSource&) = delete;
  CWallpaperSource& operator=(const CWallpaperSource&) = delete;

  // Copies the wallpaper's w x h at (sx, sy) to (x, y) of dest; nothing without a wallpaper.
  void CopyTo(CDC& dest, int x, int y, int w, int h, int sx, int sy) const;

private:
  HDC m_hDC = nullptr;
  HGDIOBJ m_hOld = nullptr;
};
