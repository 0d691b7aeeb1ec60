#include "HomeDlg.h"

#include <Unziplib.h>
#include <common.h>
#include <mmsystem.h>
#include "HomeDrawing.h"
#include "HomeTimers.h"
#include "libs/plavex/Plavex.h"
#include "shell/core/mcu/ComPort.h"
#include "skin/draw_text.h"
#include "skin/main_skin.h"
#include "skin/screen_state.h"
#include "skin/shell_windows.h"
#include "skin/skin_bitmaps.h"
#include "skin/skin_doc.h"
#include "skin/volume_skin.h"

BOOL g_bHomeEntered = FALSE;
BOOL g_bStatusReceived = FALSE;
BOOL g_bNaviVoice = FALSE;
BOOL g_bSwipeEnabled = TRUE;
CDC g_dcScratch;
CBitmap g_bmpScratch;

namespace {

constexpr UINT kHomeTemplate = 102;

constexpr int kMcuPort = 12;
constexpr DWORD kMcuBaud = 38400;
constexpr BYTE kMcuStopBits = 1;  // the DCB value the MCU line has always been set up with

constexpr DWORD kWaveVolume = 0xD2E1D2E1;
constexpr UINT kWaveSoundSetUp = 0x412;
constexpr DWORD kWaveSoundSetUpValue = 640;

constexpr RECT kBarRect{0, 400, 800, 480};
constexpr RECT kClockRect{0, 400, 180, 480};
constexpr RECT kClockEnd{0, 400, 200, 480};
constexpr RECT kDateEnd{600, 400, 800, 480};
constexpr RECT kDateRect{600, 400, 800, 440};
constexpr RECT kWeekdayRect{660, 440, 800, 480};
constexpr RECT kVolumeRect{200, 425, 280, 480};
constexpr COLORREF kDateColor = RGB(255, 255, 255);
constexpr int kClockY = 405;
constexpr int kClockHourX[2] = {25, 55};
constexpr int kClockColonX = 80;
constexpr int kClockMinuteX[2] = {105, 135};
constexpr int kColonImage = 10;
constexpr int kVolumeDigitY = 430;

constexpr LPCWSTR kWeekdays[7] = {u"星期日", u"星期一", u"星期二", u"星期三", u"星期四", u"星期五", u"星期六"};

const char* MainScreenPicture() { return g_pMainSkin ? g_pMainSkin->m_szBackground : nullptr; }

void DrawOpaque(CHomeDlg& home, HDC window, HBITMAP image, int x, int y) {
  DrawTransBmp(home.MemDC(), window, image, x, y, 255);
}

void DrawWhiteText(CDC& dc, LPCWSTR text, const RECT& r) {
  DrawTextInRect(&dc, text, r.left, r.top, r.right, r.bottom, &g_fontName, kDateColor);
}

}  // namespace

void CHomeDlg::Drawing::ComposeBarInScratch(CHomeDlg& home, const RECT& r) {
  if (!g_dcScratch.GetSafeHdc()) return;
  if (home.m_bmpBg.GetSafeHandle()) EraseBgnd(&g_dcScratch, &home, CRect(r), home.m_bmpBg);
  DrawTransBmp(g_dcScratch, nullptr, home.m_hBarBmp, r.left, r.top, r.left, r.top - HOME_BAR_TOP, r.right - r.left,
               r.bottom - r.top, HOME_BAR_LEVEL);
}

void CHomeDlg::Drawing::ComposeBarArea(CHomeDlg& home, const RECT& r) {
  ComposeBarInScratch(home, r);
  CopyFromScratch(home, r);
}

void CHomeDlg::Drawing::CopyFromScratch(CHomeDlg& home, const RECT& r) {
  if (g_dcScratch.GetSafeHdc())
    home.m_dcMem.BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &g_dcScratch, r.left, r.top, SRCCOPY);
}

CWallpaperSource::CWallpaperSource(CHomeDlg& home) {
  HBITMAP wallpaper = static_cast<HBITMAP>(home.Background().GetSafeHandle());
  if (!wallpaper) return;
  m_hDC = ::CreateCompatibleDC(home.MemDC().GetSafeHdc());
  if (m_hDC) m_hOld = ::SelectObject(m_hDC, wallpaper);
}

CWallpaperSource::~CWallpaperSource() {
  if (!m_hDC) return;
  ::SelectObject(m_hDC, m_hOld);
  ::DeleteDC(m_hDC);
}

void CWallpaperSource::CopyTo(CDC& dest, int x, int y, int w, int h, int sx, int sy) const {
  if (m_hDC) ::BitBlt(dest.GetSafeHdc(), x, y, w, h, m_hDC, sx, sy, SRCCOPY);
}

CHomeDlg::CHomeDlg(CWnd* pParent) noexcept : CCeBasicDlg(pParent, kHomeTemplate, "mainwindow", MainScreenPicture()) {}

// The launcher's records stay for the life of the program, as the one main window does.
CHomeDlg::~CHomeDlg() { m_arrButtons.RemoveAll(); }

BOOL CHomeDlg::OnInitDialog() {
  CCeBasicDlg::OnInitDialog();
  // The phone program starts hidden whether or not it runs already: a second copy ends itself.
  StartPhoneProgram(u"hide");

  BuildMenuButtons();
  LoadVolumeSkin();
  LoadMenuImages();
  InitBackBuffers();
  BuildIconStrip();
  m_sdCardWatcher.Start();
  OpenMcuPort();
  SetKeyBeep(0);
  InitAudioVolume();
  m_nBlink = 0;
  SetTimer(TIMER_CLOCK, TIMER_CLOCK_MS);
  // The overlay library keeps what it makes for the life of the process: the first main window
  // sets it up, once.
  [[maybe_unused]] static const int overlay = InitDDraw(m_hWnd);
  SetTimer(TIMER_STATUS_POLL, TIMER_STATUS_POLL_MS);
  InitializeCriticalSection(&m_csLoading);
  return TRUE;
}

void CHomeDlg::OnDestroy() {
  CCeBasicDlg::OnDestroy();
  // The reader and the SD-card thread send this window notifications whose handlers read what
  // is freed below; they end first, so that none of it is used after it is gone.
  DeleteMcuPort();
  m_sdCardWatcher.Stop();
  DeleteCriticalSection(&m_csLoading);
  DeleteSkinBitmap(m_hBarBmp);
  DeleteSkinBitmaps(m_ahNumBmp);
  DeleteSkinBitmaps(m_ahTextBmp);
  for (auto& pair : m_ahBtnBmp) DeleteSkinBitmaps(pair);
  ExitPlayCam();
  DestroyChildDialogs();
  SetFullScreen(m_hWnd, FALSE);
  m_dcIconStrip.DeleteDC();
  m_bmpIconStrip.DeleteObject();
  // The programs run on without the shell; only its handles to them go.
  for (PROCESS_INFORMATION* pi : {&m_piNavi, &m_piKestrom, &m_piChess, &m_piTilo}) ReleaseProgram(*pi);
}

void CHomeDlg::OnPaint() {
  CPaintDC dc(this);
  // Until the MCU first enters home or navigation the screen keeps what it shows.
  if (!g_bHomeEntered || !m_dcMem.GetSafeHdc()) return;
  const RECT& r = dc.m_ps.rcPaint;
  dc.BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &m_dcMem, r.left, r.top, SRCCOPY);
}

void CHomeDlg::DrawClock(CDC* pDC) {
  if (!m_dcMem.GetSafeHdc()) return;
  const HDC window = pDC ? pDC->GetSafeHdc() : nullptr;
  Drawing::ComposeBarInScratch(*this, kBarRect);
  // Only the ends change; the middle keeps the volume indicator and the page buttons.
  Drawing::CopyFromScratch(*this, kClockEnd);
  Drawing::CopyFromScratch(*this, kDateEnd);

  GetLocalTime(&m_tmNow);
  WCHAR date[32];
  wsprintfW(date, u"%d年%02d月%02d日", m_tmNow.wYear, m_tmNow.wMonth, m_tmNow.wDay);
  DrawWhiteText(m_dcMem, date, kDateRect);
  InvalidateRect(&kDateRect, FALSE);
  if (m_tmNow.wDayOfWeek < 7) DrawWhiteText(m_dcMem, kWeekdays[m_tmNow.wDayOfWeek], kWeekdayRect);
  InvalidateRect(&kWeekdayRect, FALSE);

  DrawOpaque(*this, window, m_ahNumBmp[m_tmNow.wHour / 10 % 10], kClockHourX[0], kClockY);
  DrawOpaque(*this, window, m_ahNumBmp[m_tmNow.wHour % 10], kClockHourX[1], kClockY);
  if (m_nBlink++ % 2) DrawOpaque(*this, window, m_ahNumBmp[kColonImage], kClockColonX, kClockY);
  DrawOpaque(*this, window, m_ahNumBmp[m_tmNow.wMinute / 10 % 10], kClockMinuteX[0], kClockY);
  DrawOpaque(*this, window, m_ahNumBmp[m_tmNow.wMinute % 10], kClockMinuteX[1], kClockY);
  InvalidateRect(&kClockRect, FALSE);
}

void CHomeDlg::DrawVolumeBar(BOOL bNow) {
  if (!m_dcMem.GetSafeHdc()) return;
  Drawing::ComposeBarArea(*this, kVolumeRect);
  if (g_bMute) {
    DrawOpaque(*this, nullptr, g_hMuteBmp, 220, 425);
  } else {
    DrawOpaque(*this, nullptr, g_hVolumeBmp, 200, 425);
    // A value written past StoreVolume must not index past the ten digits.
    const int volume = g_nVolume;
    if (volume >= 0 && volume <= MAX_VOLUME) {
      DrawOpaque(*this, nullptr, g_ahVolumeNum[volume == 0 ? 0 : volume / 10], volume == 0 ? 250 : 230, kVolumeDigitY);
      if (volume != 0) DrawOpaque(*this, nullptr, g_ahVolumeNum[volume % 10], 250, kVolumeDigitY);
    }
  }
  if (bNow)
    UpdateRect(&kVolumeRect);
  else
    InvalidateRect(&kVolumeRect, FALSE);
}

void CHomeDlg::DrawBottomBar(CDC* pDC) {
  DrawTransBmp(m_dcMem, pDC ? pDC->GetSafeHdc() : nullptr, m_hBarBmp, 0, HOME_BAR_TOP, HOME_BAR_LEVEL);
}

// The window's own wallpaper is the library's current one: it is replaced together with the
// strips on every wallpaper change, so the page area never shows another picture than they do.
void CHomeDlg::RestoreWallpaperArea() {
  const RECT page{0, 0, HOME_PAGE_WIDTH, HOME_PAGE_HEIGHT};
  RestoreBgRect(&page);
}

void CHomeDlg::InitBackBuffers() {
  g_dcScratch.DeleteDC();
  g_bmpScratch.DeleteObject();
  RECT client;
  GetClientRect(&client);
  CClientDC window(this);
  g_dcScratch.CreateCompatibleDC(&window);
  g_bmpScratch.CreateCompatibleBitmap(&window, client.right, client.bottom);
  g_dcScratch.SelectObject(&g_bmpScratch);
  DrawBottomBar(&window);
  DrawHomePage(&window);
  BuildPageStrip();
}

void CHomeDlg::LoadVolumeSkin() {
  if (!BuildSkinRecord(g_pVolumeSkin)) return;
  // Loaded once for the program; every title bar draws them.
  if (!g_hVolumeBmp) g_hVolumeBmp = LoadSkinBitmap(g_pVolumeSkin->m_szVolumn);
  if (!g_hMuteBmp) g_hMuteBmp = LoadSkinBitmap(g_pVolumeSkin->m_szMute);
  if (!g_hLoudBmp) g_hLoudBmp = LoadSkinBitmap(g_pVolumeSkin->m_szLoud);
  for (int d = 0; d < 10; ++d)
    if (!g_ahVolumeNum[d]) g_ahVolumeNum[d] = LoadSkinBitmap(g_pVolumeSkin->m_aszNum[d]);
}

void CHomeDlg::InitAudioVolume() {
  waveOutSetVolume(nullptr, kWaveVolume);
  waveOutMessage(nullptr, kWaveSoundSetUp, kWaveSoundSetUpValue, 0);
}

void CHomeDlg::SetTimeFromMcu(const BYTE* status) {
  if (!status) return;
  const auto* record = reinterpret_cast<const McuStatusRecord*>(status);
  SYSTEMTIME now;
  GetLocalTime(&now);
  now.wYear = record->wYear;
  now.wMonth = record->bMonth;
  now.wDay = record->bDay;
  now.wHour = record->bHour;
  now.wMinute = record->bMinute;
  now.wSecond = record->bSecond;
  SetLocalTime(&now);
}

// A port left open by an earlier main window is closed and opened afresh for this one. An MCU
// that is not there yet (started after the shell) is looked for again at the pace the reader
// looks for one that hung up, until it is there; the platform says why its line is refused.
void CHomeDlg::OpenMcuPort() {
  McuPort().Close();
  if (TryMcuPort()) return;
  WCHAR trace[80];
  wsprintfW(trace, u"[ORVANE] no MCU line on COM%d yet: waiting for the MCU\r\n", kMcuPort);
  OutputDebugStringW(trace);
  SetTimer(TIMER_MCU_PORT, kFailedPortPauseMs);
}

BOOL CHomeDlg::TryMcuPort() {
  if (!McuPort().Open(this, kMcuPort, kMcuBaud, NOPARITY, 8, kMcuStopBits)) return FALSE;
  KillTimer(TIMER_MCU_PORT);
  return TRUE;
}

void CHomeDlg::DeleteMcuPort() { McuPort().Close(); }
