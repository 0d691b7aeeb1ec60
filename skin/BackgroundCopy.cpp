#include "BackgroundCopy.h"

#include <common.h>

void CBackgroundCopy::Rebuild(CCeBasicDlg& screen) {
  Release();
  RECT client;
  screen.GetClientRect(&client);
  m_dcBack.CreateCompatibleDC(&screen.m_dcMem);
  m_bmpBack.CreateCompatibleBitmap(&screen.m_dcMem, client.right, client.bottom);
  m_dcBack.SelectObject(&m_bmpBack);
  if (screen.m_bmpBg.GetSafeHandle()) EraseBgnd(&m_dcBack, &screen, CRect(client), screen.m_bmpBg);
}

void CBackgroundCopy::Erase(CCeBasicDlg& screen, const RECT& r) { EraseFromBackground(screen, m_dcBack, r); }

void CBackgroundCopy::Keep(CCeBasicDlg& screen, const RECT& r) { KeepInBackground(screen, m_dcBack, r); }

void CBackgroundCopy::Release() {
  m_dcBack.DeleteDC();
  m_bmpBack.DeleteObject();
}

void EraseFromBackground(CCeBasicDlg& screen, CDC& background, const RECT& r) {
  if (!background.GetSafeHdc()) return;
  screen.m_dcMem.BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &background, r.left, r.top, SRCCOPY);
}

void KeepInBackground(CCeBasicDlg& screen, CDC& background, const RECT& r) {
  if (!background.GetSafeHdc()) return;
  background.BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &screen.m_dcMem, r.left, r.top, SRCCOPY);
}

void SelectWallpaperInto(CDC& background, CCeBasicDlg& screen) {
  background.CreateCompatibleDC(&screen.m_dcMem);
  if (screen.m_bmpBg.GetSafeHandle()) background.SelectObject(&screen.m_bmpBg);
}
