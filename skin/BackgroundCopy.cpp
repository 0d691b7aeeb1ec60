#include "BackgroundCopy.h"

#include "common.h"

void CBackgroundCopy::Rebuild(CCeBasicDlg& screen) {
  Release();
  RECT client;
  screen.GetClientRect(&client);
  m_dcBack.CreateCompatibleDC(&screen.m_dcMem);
  m_bmpBack.CreateCompatibleBitmap(&screen.m_dcMem, client.right, client.bottom);
  m_dcBack.SelectObject(&m_bmpBack);
  if (screen.m_bmpBg.GetSafeHandle()) EraseBgnd(&m_dcBack, &screen, CRect(client), screen.m_bmpBg);
}

void CBackgroundCopy::Erase(CCeBasicDlg& screen, const RECT& r) {
  if (!m_dcBack.GetSafeHdc()) return;
  screen.m_dcMem.BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &m_dcBack, r.left, r.top, SRCCOPY);
}

void CBackgroundCopy::Keep(CCeBasicDlg& screen, const RECT& r) {
  if (!m_dcBack.GetSafeHdc()) return;
  m_dcBack.BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &screen.m_dcMem, r.left, r.top, SRCCOPY);
}

void CBackgroundCopy::Release() {
  m_dcBack.DeleteDC();
  m_bmpBack.DeleteObject();
}
