/*
 * Keeps a second image of a screen and copies rectangles between it and the screen's memory image,
 * at the same coordinates in both. Rebuild fills it with the wallpaper, Keep adds what has been
 * drawn since, and Erase brings it back. The free functions do the copying and return at once
 * while the background has no DC.
 */
#include "BackgroundCopy.h"

#include <common.h>

void CBackgroundCopy::Rebuild(CCeBasicDlg& screen) {
  Release();
  RECT client;
  screen.GetClientRect(&client);
  m_dcBack.CreateCompatibleDC(&screen.MemDC());
  m_bmpBack.CreateCompatibleBitmap(&screen.MemDC(), client.right, client.bottom);
  m_dcBack.SelectObject(&m_bmpBack);
  if (screen.Background().GetSafeHandle()) EraseBgnd(&m_dcBack, &screen, CRect(client), screen.Background());
}

void CBackgroundCopy::Erase(CCeBasicDlg& screen, const RECT& r) { EraseFromBackground(screen, m_dcBack, r); }

void CBackgroundCopy::Keep(CCeBasicDlg& screen, const RECT& r) { KeepInBackground(screen, m_dcBack, r); }

void CBackgroundCopy::Release() {
  // The DC goes first, because a bitmap cannot be deleted while it is selected into one.
  m_dcBack.DeleteDC();
  m_bmpBack.DeleteObject();
}

void EraseFromBackground(CCeBasicDlg& screen, CDC& background, const RECT& r) {
  if (!background.GetSafeHdc()) return;
  screen.MemDC().BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &background, r.left, r.top, SRCCOPY);
}

void KeepInBackground(CCeBasicDlg& screen, CDC& background, const RECT& r) {
  if (!background.GetSafeHdc()) return;
  background.BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &screen.MemDC(), r.left, r.top, SRCCOPY);
}

void SelectWallpaperInto(CDC& background, CCeBasicDlg& screen) {
  background.CreateCompatibleDC(&screen.MemDC());
  if (screen.Background().GetSafeHandle()) background.SelectObject(&screen.Background());
}
