/*
 * Runs the radio screen from MCU messages and touches. MCU messages pass through WindowProc to
 * OnMcuRadio, which updates frequencies, band, preset and indicators and draws them into the
 * memory picture that OnPaint copies to the window. Touches pass through OnLButtonDown and
 * OnLButtonUp: presets send their key directly, while buttons go through Fire as a WM_COMMAND
 * whose handler sends the key. The large digits are drawn by a painter thread woken by
 * m_hRedrawEvent, with m_csDraw keeping it apart from the message handlers. That thread must end
 * before the images, the event or the lock are released.
 */
#include "DlgRadio.h"

#include <common.h>
#include <language.h>
#include "RadioDigits.h"
#include "shell/core/base/McuKeys.h"
#include "shell/core/base/ShellState.h"
#include "shell/core/base/skin_records.h"
#include "shell/core/mcu/McuDispatcher.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/core/mcu/McuRecords.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/common/SlideIn.h"
#include "skin/draw_text.h"
#include "skin/screen_state.h"
#include "skin/skin_bitmaps.h"

#include <cstring>
#include <memory>

CDlgRadio* g_pRadioDlg = nullptr;
// Entry 0 is the tuned frequency and entries 1 to 6 are the presets, so the preset at index i
// reads entry i + 1.
unsigned int g_RadioFreq[RADIO_PRESET_COUNT + 1] = {};
BYTE g_bBlinkPhase = 0;

namespace {

// Stands for "no preset": it has no width, so it contains no point and equals none of the preset
// cells.
constexpr RECT kNoCell{0, 1, 0, 1};
constexpr RECT kPresetCells[RADIO_PRESET_COUNT] = {{43, 234, 281, 311}, {281, 234, 519, 311}, {519, 234, 757, 311},
                                                   {43, 311, 281, 387}, {281, 311, 519, 387}, {519, 311, 757, 387}};
// From the first cell's left edge: the highlight drawn at a cell's corner must leave the window
// whole when it moves.
constexpr RECT kPresetArea{43, 234, 760, 390};
constexpr RECT kDigitArea{200, 110, 645, 190};
constexpr RECT kUnitCell{650, 180, 724, 218};
constexpr RECT kBandCell{80, 124, 153, 161};
constexpr RECT kStereoCell{700, 110, 760, 150};
constexpr RECT kLocalCell{700, 150, 760, 190};
// Wider than the 50 pixels the layout once gave it, which cut every search text of the font's
// size in both languages: the whole free width left of the digits, on the same line.
constexpr RECT kStatusCell{42, 180, 198, 210};
constexpr RECT kLoudCell{470, 10, 560, 48};
constexpr POINT kBarAt{38, 75};
constexpr POINT kMenuBarAt{0, 399};
constexpr int kPanelLevel = 230;
constexpr int kImageLevel = 255;
constexpr int kDigitY = 120;
constexpr int kPresetTextDx = 10;
constexpr int kPresetDigitDy = 30;
constexpr int kPresetUnitDy = 25;
constexpr COLORREF kStatusColor = RGB(255, 255, 255);
constexpr int kMcuSettingLoudness = 16;

constexpr UINT_PTR TIMER_BLINK = 1;
constexpr UINT TIMER_BLINK_MS = 500;
constexpr UINT_PTR TIMER_SCAN_HOLD = 3;
constexpr UINT TIMER_SCAN_HOLD_MS = 300;
constexpr UINT_PTR TIMER_SEEK_HOLD = 4;
constexpr UINT TIMER_SEEK_HOLD_MS = 1000;
constexpr UINT_PTR TIMER_PRESET_HOLD = 7;
constexpr UINT TIMER_PRESET_HOLD_MS = 1000;
constexpr DWORD kButtonDownShowMs = 50;

// Keys of the radio source.
constexpr BYTE kKeySeekDown = 18;
constexpr BYTE kKeyStepDown = 19;
constexpr BYTE kKeySeekUp = 20;
constexpr BYTE kKeyStepUp = 21;
constexpr BYTE kKeyAutoStore = 22;
constexpr BYTE kKeyScan = 23;
constexpr BYTE kKeyLocal = 24;
constexpr BYTE kKeyStereo = 25;
// The band's index 0..4 is added, giving keys 13 to 17.
constexpr BYTE kKeyFirstBand = 13;
// Gives keys 7 to 12. The keys 1 to 6, sent when a preset is released, select a preset instead of
// storing it.
constexpr BYTE kKeyStorePreset = 7;  // + the preset's index 0..5
constexpr int kBandCount = 5;
constexpr int kFirstAmBand = 3;

// Sub-codes of WM_MCU_RADIO.
constexpr BYTE kReport = 0x80;
constexpr BYTE kTuning = 0x81;
constexpr BYTE kStereoReception = 0x82;
constexpr BYTE kPresetStored = 0x83;
constexpr BYTE kBand = 0x84;
constexpr BYTE kStereoSetting = 0x85;
constexpr BYTE kLocalSetting = 0x86;
constexpr BYTE kShortReportLength = 4;

constexpr BYTE kStatusSearching = 1;
constexpr BYTE kStatusScanning = 2;

// Holds the critical section for a scope, so each way out of that scope releases it. A copy would
// leave the section a second time, which is why copying is deleted.
class CDrawLock {
public:
  explicit CDrawLock(CRITICAL_SECTION& cs) : m_cs(cs) { EnterCriticalSection(&m_cs); }
  ~CDrawLock() { LeaveCriticalSection(&m_cs); }
  CDrawLock(const CDrawLock&) = delete;
  CDrawLock& operator=(const CDrawLock&) = delete;

private:
  CRITICAL_SECTION& m_cs;
};

bool ButtonNamed(const SkinButton* button, const char* name) { return strcmp(button->szName, name) == 0; }

void Trace(LPCWSTR format) {
  WCHAR line[64];
  // The format must take exactly one number, the tick count, and the finished line must fit the 64
  // characters, because wsprintfW is not told the room.
  wsprintfW(line, format, GetTickCount());
  OutputDebugStringW(line);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgRadio, CCeBasicDlg)
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_TIMER()
ON_WM_ACTIVATE()
ON_COMMAND(IDC_TITLE_TOP, &CDlgRadio::OnBtnHome)
ON_COMMAND(IDC_TITLE_BACK, &CDlgRadio::OnBtnNothing)
ON_COMMAND(IDC_RADIO_SEEK_DOWN, &CDlgRadio::OnBtnSeekDown)
ON_COMMAND(IDC_RADIO_SEEK_UP, &CDlgRadio::OnBtnSeekUp)
ON_COMMAND(IDC_RADIO_LOC, &CDlgRadio::OnBtnKey24)
ON_COMMAND(IDC_RADIO_BAND, &CDlgRadio::OnBtnBand)
ON_COMMAND(IDC_RADIO_SCAN, &CDlgRadio::OnBtnScan)
ON_COMMAND(IDC_RADIO_ST, &CDlgRadio::OnBtnKey25)
ON_COMMAND(IDC_RADIO_AUDIO, &CDlgRadio::OnBtnFunction)
ON_COMMAND(IDC_RADIO_FORWARD, &CDlgRadio::OnBtnKey21)
ON_COMMAND(IDC_RADIO_BACKWARD, &CDlgRadio::OnBtnKey19)
END_MESSAGE_MAP()

CDlgRadio::CDlgRadio(CWnd* pParent)
    : CCeBasicDlg(pParent, IDD_RADIO, "radio", g_pRadioSkin ? g_pRadioSkin->m_szTitle : nullptr),
      m_rcPressed(kNoCell),
      m_rcSelected(kNoCell),
      m_rcLoud(kLoudCell) {
  m_bShowLoud = TRUE;
  // Made in the constructor because WindowProc takes this lock from the window's first messages
  // on, before OnInitDialog has run.
  InitializeCriticalSection(&m_csDraw);
}

CDlgRadio::~CDlgRadio() {
  // Normally done as the window went; a screen deleted without its window leaves nothing running.
  StopPainter();
  ReleaseImages();
  // Comes last, since the painter may be using the lock until StopPainter has returned.
  DeleteCriticalSection(&m_csDraw);
}

// ---------------------------------------------------------------- life

BOOL CDlgRadio::OnInitDialog() {
  Trace(u"------------------ CDlgRadio, %d ++\r\n");
  CCeBasicDlg::OnInitDialog();

  LOGFONTW font{};
  font.lfHeight = 28;
  font.lfWeight = 800;
  font.lfCharSet = ANSI_CHARSET;
  lstrcpynW(font.lfFaceName, u"Tahoma", LF_FACESIZE);
  m_fontStatus.CreateFontIndirect(&font);

  for (int i = 0; i < RADIO_PRESET_COUNT; ++i) m_rcPreset[i] = kPresetCells[i];

  if (const CRadioSkin* skin = g_pRadioSkin) {
    m_hBar = LoadSkinBitmap(skin->m_szBar);
    m_hMenuBar = LoadSkinBitmap(skin->m_szMenubar);
    m_hFreqBar = LoadSkinBitmap(skin->m_szFreqbar);
    LoadSkinBitmaps(m_hNumber, skin->m_aszNumber);
    LoadSkinBitmaps(m_hFreqDigit, skin->m_aszFreq);
    LoadSkinBitmaps(m_hLoc, skin->m_aszLoc);
    LoadSkinBitmaps(m_hSt, skin->m_aszSt);
    LoadSkinBitmaps(m_hStSt, skin->m_aszStst);
    LoadSkinBitmaps(m_hBand, skin->m_aszBand);
    LoadSkinBitmaps(m_hHz, skin->m_aszHz);
    for (INT_PTR i = 0; i < ButtonCount(); ++i) {
      // Slot 0 is the up image and slot 1 the down image, the order in which DrawButton picks
      // them.
      m_hBtnBmp[i][0] = LoadSkinBitmap(Button(i)->szUpBmpPath);
      m_hBtnBmp[i][1] = LoadSkinBitmap(Button(i)->szDnBmpPath);
    }
  }
  DrawStaticLayer();
  BuildBackgroundCopy();

  m_pszSearch = GetLanCharacter("radio", "search1");
  m_pszScan = GetLanCharacter("radio", "scan");

  // The event has to exist before the thread, which waits on it at once. It starts unset, so
  // nothing is drawn until a frequency arrives.
  m_hRedrawEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  m_hRedrawThread = CreateThread(nullptr, 0, RedrawThreadProc, this, 0, &m_dwRedrawThreadId);
  Trace(u"---------ZZZ %d\r\n");
  // The frequency fast path of the MCU link goes to this window from now on.
  SetMcuRadioWindow(m_hWnd);
  return TRUE;
}

// The order matters: the MCU link is turned away first so that no new frequencies come in, then
// the painter ends, then the timers stop while the window still exists. The images go last, when
// nothing draws with them any more.
void CDlgRadio::OnDestroy() {
  // Cleared only if it still names this window, so that another window registered in the meantime
  // keeps its messages.
  if (GetMcuRadioWindow() == m_hWnd) SetMcuRadioWindow(nullptr);
  StopPainter();
  m_holds.StopAll();
  if (m_bBlinking) StopBlinking();
  CCeBasicDlg::OnDestroy();
  ReleaseImages();
}

// The painter is told to stop and waited for; it is never killed, so it never leaves the lock
// taken or an image half drawn.
void CDlgRadio::StopPainter() {
  if (m_hRedrawThread) {
    // The flag is set before the event because the painter looks at it right after waking. The
    // other way round, it could miss the flag, reset the event and wait again, and the wait below
    // would never end.
    m_bStopPainter = true;
    SetEvent(m_hRedrawEvent);
    WaitForSingleObject(m_hRedrawThread, INFINITE);
    CloseHandle(m_hRedrawThread);
    m_hRedrawThread = nullptr;
  }
  // Closed only after the thread that waits on it has ended. Both handles are set to null, so the
  // destructor can call this again after OnDestroy.
  if (m_hRedrawEvent) CloseHandle(m_hRedrawEvent);
  m_hRedrawEvent = nullptr;
}

void CDlgRadio::ReleaseImages() {
  m_fontStatus.DeleteObject();
  for (auto& pair : m_hBtnBmp) DeleteSkinBitmaps(pair);
  // The texts belong to this screen. They are set to null below because this method runs from both
  // OnDestroy and the destructor.
  delete[] m_pszSearch;
  delete[] m_pszScan;
  m_pszSearch = m_pszScan = nullptr;
  DeleteSkinBitmaps(m_hNumber);
  DeleteSkinBitmaps(m_hFreqDigit);
  DeleteSkinBitmaps(m_hLoc);
  DeleteSkinBitmaps(m_hSt);
  DeleteSkinBitmaps(m_hStSt);
  DeleteSkinBitmaps(m_hBand);
  DeleteSkinBitmaps(m_hHz);
  DeleteSkinBitmap(m_hFreqBar);
  DeleteSkinBitmap(m_hBar);
  DeleteSkinBitmap(m_hMenuBar);
  m_back.Release();
}

// ---------------------------------------------------------------- messages

LRESULT CDlgRadio::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The destruction waits for the painter, which may be waiting for the lock.
  if (message == WM_DESTROY || message == WM_NCDESTROY) return CCeBasicDlg::WindowProc(message, wParam, lParam);
  // Held for the whole message, including the base class's part, so handlers never draw at the
  // same time as the painter. A thread may enter its own critical section again, so the WM_COMMAND
  // that Fire sends can come back through here without blocking.
  CDrawLock lock(m_csDraw);
  switch (message) {
    case WM_USER_CLOCKTICK:
      if (IsWindowVisible()) DrawClock();
      break;
    case WM_USER_LOUDNESS: OnLoudness(wParam); break;
    case WM_USER_VOLUME: DrawVolume(); break;
    case WM_USER_SKINCHANGE: OnSkinChange(); break;
    case WM_USER_HIDEWINDOW: OnLeave(); break;
    case WM_MCU_RADIO: OnMcuRadio(wParam, lParam); break;
    default: break;  // nothing of the screen's own
  }
  return CCeBasicDlg::WindowProc(message, wParam, lParam);
}

void CDlgRadio::OnMcuRadio(WPARAM wParam, LPARAM lParam) {
  // The low byte of lParam is the sub-code and the next byte its value: 0x0384 is kBand with band
  // 3.
  const BYTE value = static_cast<BYTE>(lParam >> 8);
  switch (static_cast<BYTE>(lParam)) {
    case kReport: OnRadioReport(wParam, value); break;
    case kTuning: OnTuning(wParam, value); break;
    // Reception and the stereo setting use different pictures in the same cell, so the later
    // message replaces what the earlier one drew.
    case kStereoReception:
      StopBlinking();
      DrawIndicator(m_hStSt, value, kStereoCell);
      break;
    case kPresetStored:
      // The preset number comes from the MCU: only the six slots there are.
      if (value < 1 || value > RADIO_PRESET_COUNT) break;
      g_RadioFreq[value] = static_cast<unsigned int>(wParam);
      // The -1 keeps the band as shown. The stored number counts from 1 and the cells from 0, so
      // preset 3 selects cell 2.
      SetBandPreset(-1, value - 1);
      StopBlinking();
      break;
    case kBand:
      // A new band has no current preset yet, so the -1 also clears the selection.
      SetBandPreset(value, -1);
      StopBlinking();
      break;
    case kStereoSetting:
      m_bySt = value;
      DrawIndicator(m_hSt, value, kStereoCell);
      break;
    case kLocalSetting:
      m_byLoc = value;
      DrawIndicator(m_hLoc, value, kLocalCell);
      break;
    default: break;
  }
}

void CDlgRadio::OnRadioReport(WPARAM wParam, BYTE length) {
  // The block is this screen's to delete, whatever it holds.
  const std::unique_ptr<RadioInfoBlock> block(reinterpret_cast<RadioInfoBlock*>(wParam));
  if (!block) return;
  // The report counts presets from 1; a 0 becomes -1, which SetBandPreset takes as nothing
  // selected.
  m_nPreset = block->bPreset - 1;
  int band = -1;
  // A report of four bytes or fewer only moves the selected preset: band stays -1 and the
  // frequencies are left alone. A longer one replaces all seven frequencies, which must happen
  // before SetBandPreset below draws the preset cells from them.
  if (length > kShortReportLength) {
    band = block->bBand;
    if (block->bStatus == 0) m_byStatus = 0;
    StopBlinking();
    for (int k = 0; k <= RADIO_PRESET_COUNT; ++k) g_RadioFreq[k] = block->awFreq[k];
    m_nFreq = block->awFreq[0];
    // The painter wakes here but cannot draw until this message gives up the lock.
    SetEvent(m_hRedrawEvent);
  }
  SetBandPreset(band, m_nPreset);
  Erase(kStatusCell);
  InvalidateRect(&kStatusCell, FALSE);
}

// Leaves the digits to the painter and deals with the status text itself. Status 1 draws the
// search text at once, status 2 starts the blink timer and leaves the scan text to OnTimer, and
// any other value leaves the cell empty.
void CDlgRadio::OnTuning(WPARAM freq, BYTE status) {
  g_RadioFreq[0] = static_cast<unsigned int>(freq);
  m_nFreq = static_cast<unsigned int>(freq);
  SetEvent(m_hRedrawEvent);
  Erase(kStatusCell);
  if (status == kStatusSearching) DrawStatus(m_pszSearch);
  if (status != m_byStatus) {
    m_byStatus = status;
    InvalidateRect(&kStatusCell, FALSE);
  }
  if (status == kStatusScanning) {
    // Started only once per scan: setting a running timer again restarts its 500 ms, so reports
    // arriving faster than that would keep it from ever firing.
    if (!m_bBlinking) {
      SetTimer(TIMER_BLINK, TIMER_BLINK_MS);
      m_bBlinking = TRUE;
    }
  } else {
    if (m_bBlinking) StopBlinking();
    InvalidateRect(&kStatusCell, FALSE);
  }
}

void CDlgRadio::OnLoudness(WPARAM on) {
  // Restoring the area removes the icon, so turning loudness off needs nothing more.
  RestoreScreenRect(m_rcLoud.left, m_rcLoud.top, m_rcLoud.right, m_rcLoud.bottom);
  if (on && m_bShowLoud) DrawImage(g_hLoudBmp, m_rcLoud.left, m_rcLoud.top);
  InvalidateRect(&m_rcLoud, FALSE);
}

// The digits, presets, band and indicators come back with the MCU's next report.
void CDlgRadio::OnSkinChange() {
  ReloadWallpaper();
  BuildMemDC();
  DrawStaticLayer();
  BuildBackgroundCopy();
  if (m_bVolumeShown) DrawVolume();
  Invalidate(FALSE);
}

// Brings the screen back to its state before the first paint: with m_bReady off, touches are
// ignored until OnPaint has run again, and the count of 0 lets the next activation slide in.
void CDlgRadio::OnLeave() {
  DropPress();
  m_bReleasing = TRUE;
  ShowWindow(SW_HIDE);
  m_bReady = FALSE;
  m_nSlideCount = 0;
}

void CDlgRadio::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CCeBasicDlg::OnActivate(nState, pWndOther, bMinimized);
  if (nState == WA_ACTIVE) {
    m_bSlideIn = TRUE;
    // Posted rather than called, so OnLoudness draws the icon after this activation message is
    // done.
    PostMessage(WM_USER_LOUDNESS, g_McuSettings[kMcuSettingLoudness]);
  } else {
    m_bSlideIn = FALSE;
  }
}

void CDlgRadio::OnPaint() {
  CPaintDC dc(this);
  if (!m_dcMem.GetSafeHdc()) return;
  RECT client;
  GetClientRect(&client);
  // The slide runs once per showing. The first paint after activation raises the count to 1; if
  // the window is activated again without OnLeave in between, it is simply copied.
  if (m_bSlideIn && m_nSlideCount == 1) {
    dc.BitBlt(0, 0, client.right, client.bottom, &m_dcMem, 0, 0, SRCCOPY);
    m_bSlideIn = FALSE;
    return;
  }
  if (m_bSlideIn) {
    ++m_nSlideCount;
    SlideIn(*this, dc, kRadioSlideIn);
    m_bSlideIn = FALSE;
  } else {
    dc.BitBlt(0, 0, client.right, client.bottom, &m_dcMem, 0, 0, SRCCOPY);
  }
  // From here on touches are accepted; OnLButtonDown and OnLButtonUp return at once before the
  // first paint.
  m_bReady = TRUE;
}

// ---------------------------------------------------------------- drawing

void CDlgRadio::DrawImage(HBITMAP image, int x, int y) {
  // A null image draws nothing, so callers pass their handles unchecked.
  if (image) DrawTransBmp(m_dcMem, nullptr, image, x, y, kImageLevel);
}

void CDlgRadio::DrawStaticLayer() {
  if (m_hBar) DrawTransBmp(m_dcMem, nullptr, m_hBar, kBarAt.x, kBarAt.y, kPanelLevel);
  if (m_hMenuBar) DrawTransBmp(m_dcMem, nullptr, m_hMenuBar, kMenuBarAt.x, kMenuBarAt.y, kPanelLevel);
  for (INT_PTR i = 0; i < ButtonCount(); ++i) DrawImage(m_hBtnBmp[i][0], Button(i)->rc.left, Button(i)->rc.top);
}

// Repeats the bars of DrawStaticLayer at the same places and levels but leaves out the buttons. A
// bar moved in one of the two must be moved in the other.
void CDlgRadio::BuildBackgroundCopy() {
  m_back.Rebuild(*this);
  if (m_hBar) DrawTransBmp(m_back.Dc(), nullptr, m_hBar, kBarAt.x, kBarAt.y, kPanelLevel);
  if (m_hMenuBar) DrawTransBmp(m_back.Dc(), nullptr, m_hMenuBar, kMenuBarAt.x, kMenuBarAt.y, kPanelLevel);
}

void CDlgRadio::DrawFrequency() {
  Erase(kUnitCell);
  Erase(kDigitArea);
  const RadioFreqLayout layout = LargeFreqLayout(m_nFreq);
  for (int i = 0; i < layout.count; ++i) DrawImage(m_hNumber[layout.glyphs[i].image], layout.glyphs[i].x, kDigitY);
  // An empty layout draws neither digits nor unit, so both areas stay erased.
  if (layout.count) DrawImage(m_hHz[layout.unit.image], layout.unit.x, kUnitCell.top);
  // Only the unit is invalidated here; the digit area is left to RedrawThreadProc, which updates
  // it unless the screen is sliding in.
  InvalidateRect(&kUnitCell, FALSE);
}

void CDlgRadio::DrawPresetFreq(const RECT& cell, unsigned int freq) {
  // The start is passed as a window position, 43 + 10 = 53 for the first cell, so the glyphs' x
  // values are used below without adding the cell's edge.
  const RadioFreqLayout layout = PresetFreqLayout(freq, cell.left + kPresetTextDx);
  for (int i = 0; i < layout.count; ++i)
    DrawImage(m_hFreqDigit[layout.glyphs[i].image], layout.glyphs[i].x, cell.top + kPresetDigitDy);
  if (layout.count) DrawImage(m_hHz[layout.unit.image], layout.unit.x, cell.top + kPresetUnitDy);
}

void CDlgRadio::DrawPreset(int i, BOOL bHighlighted) {
  // Lets callers hand over the -1 of PresetOfCell without checking it.
  if (i < 0 || i >= RADIO_PRESET_COUNT) return;
  const RECT& cell = m_rcPreset[i];
  // The order is erase, highlight, digits, so that the highlight lies under the digits.
  Erase(cell);
  if (bHighlighted) DrawImage(m_hFreqBar, cell.left, cell.top);
  DrawPresetFreq(cell, g_RadioFreq[i + 1]);
  InvalidateRect(&cell, FALSE);
}

// The cell under the finger while a press lasts, and the preset the MCU reports as current.
BOOL CDlgRadio::PresetHighlighted(int i) const {
  return (!m_bReleasing && EqualRect(&m_rcPreset[i], &m_rcPressed)) || EqualRect(&m_rcPreset[i], &m_rcSelected);
}

int CDlgRadio::PresetAt(CPoint pt) const {
  for (int i = 0; i < RADIO_PRESET_COUNT; ++i)
    if (PtInRect(&m_rcPreset[i], pt)) return i;
  return -1;
}

// Compares whole rectangles, so kNoCell gives -1. This is how the touch code asks whether a preset
// is pressed or selected.
int CDlgRadio::PresetOfCell(const RECT& cell) const {
  for (int i = 0; i < RADIO_PRESET_COUNT; ++i)
    if (EqualRect(&m_rcPreset[i], &cell)) return i;
  return -1;
}

// Takes band and preset separately: a band outside 0..4 leaves the band as it was, while a preset
// outside 0..5 clears the selection. The six cells are all redrawn from g_RadioFreq, so a caller
// with new frequencies must store them there first.
void CDlgRadio::SetBandPreset(int band, int preset) {
  if (band >= 0 && band < kBandCount) {
    m_nBand = band;
    Erase(kBandCell);
    DrawImage(m_hBand[band], kBandCell.left, kBandCell.top);
    InvalidateRect(&kBandCell, FALSE);
  }
  // A preset the grid does not have (none, or a number past the sixth) leaves nothing selected.
  if (preset < 0 || preset >= RADIO_PRESET_COUNT) m_rcSelected = kNoCell;
  for (int i = 0; i < RADIO_PRESET_COUNT; ++i) {
    const RECT& cell = m_rcPreset[i];
    Erase(cell);
    if (i == preset) {
      DrawImage(m_hFreqBar, cell.left, cell.top);
      m_rcSelected = cell;
    }
    DrawPresetFreq(cell, g_RadioFreq[i + 1]);
  }
  InvalidateRect(&kPresetArea, FALSE);
}

// Two pictures for the values 0 and 1; any other value from the MCU shows neither.
void CDlgRadio::DrawIndicator(const HBITMAP (&images)[2], BYTE value, const RECT& cell) {
  Erase(cell);
  if (value <= 1) DrawImage(images[value], cell.left, cell.top);
  InvalidateRect(&cell, FALSE);
}

// Draws into the memory picture only; the caller has to invalidate kStatusCell to bring the text
// to the window.
void CDlgRadio::DrawStatus(LPCWSTR text) {
  if (!text) return;
  DrawTextInRect(&m_dcMem, text, kStatusCell.left, kStatusCell.top, kStatusCell.right, kStatusCell.bottom,
                 &m_fontStatus, kStatusColor);
}

void CDlgRadio::StopBlinking() {
  // Killing a timer that is not running does no harm, so callers need not check m_bBlinking first.
  KillTimer(TIMER_BLINK);
  m_bBlinking = FALSE;
}

// ---------------------------------------------------------------- painter

DWORD WINAPI CDlgRadio::RedrawThreadProc(LPVOID pScreen) {
  auto* self = static_cast<CDlgRadio*>(pScreen);
  // The manual-reset event folds a burst of frequencies into one redraw of the latest.
  while (WaitForSingleObject(self->m_hRedrawEvent, INFINITE) == WAIT_OBJECT_0 && !self->m_bStopPainter) {
    // Reset before drawing: a frequency that comes in after the digits are drawn sets the event
    // again, and a reset at the end of the pass could wipe out that wake-up.
    ResetEvent(self->m_hRedrawEvent);
    // Taken anew for each pass and released at its end, so the painter never waits for the event
    // while holding the lock.
    CDrawLock lock(self->m_csDraw);
    self->DrawFrequency();
    // While the screen slides in, the slide puts the digits on the window with the rest.
    if (!self->m_bSlideIn) self->UpdateRect(&kDigitArea);
  }
  return 0;
}

// ---------------------------------------------------------------- touch

INT_PTR CDlgRadio::ButtonCount() const {
  // Without a skin the count is 0, which keeps the button loops from calling Button. Buttons
  // beyond RADIO_BUTTON_MAX are neither loaded, drawn nor touched.
  if (!g_pRadioSkin) return 0;
  const INT_PTR count = g_pRadioSkin->m_lstButtons.GetSize();
  return count < RADIO_BUTTON_MAX ? count : RADIO_BUTTON_MAX;
}

// Needs a loaded skin and an index below ButtonCount(); it checks neither.
SkinButton* CDlgRadio::Button(INT_PTR i) const { return SkinButtonAt(g_pRadioSkin->m_lstButtons, i); }

INT_PTR CDlgRadio::PressedButton() const {
  for (INT_PTR i = 0; i < ButtonCount(); ++i)
    if (Button(i)->bPressed) return i;
  return -1;
}

// Changes the memory picture only, so the touch handlers follow it with UpdateRect. DropPress does
// without, as OnLeave hides the window right after it.
void CDlgRadio::DrawButton(INT_PTR i, BOOL bDown) {
  const SkinButton* button = Button(i);
  Erase(button->rc);
  DrawImage(m_hBtnBmp[i][bDown ? 1 : 0], button->rc.left, button->rc.top);
}

void CDlgRadio::OnLButtonDown(UINT nFlags, CPoint pt) {
  if (g_bBacksight || !m_bReady) return;
  m_bPresetStored = FALSE;
  CCeBasicDlg::OnLButtonDown(nFlags, pt);
  m_bScanHeld = FALSE;

  const int preset = PresetAt(pt);
  // A preset that is already selected is not pressed again, so holding it starts no store timer;
  // the touch goes on to the button search.
  if (preset >= 0 && !EqualRect(&m_rcPreset[preset], &m_rcSelected)) {
    m_rcPressed = m_rcPreset[preset];
    m_nPreset = preset;
    DrawPreset(preset, TRUE);
    // Nothing is sent yet: the hold's timer sends the store key, and the release sends the select
    // key.
    m_holds.Start(TIMER_PRESET_HOLD, TIMER_PRESET_HOLD_MS);
    return;
  }

  INT_PTR hit = -1;
  // Ends at the first hit, so where buttons overlap the one earlier in the skin's list wins.
  for (INT_PTR i = 0; i < ButtonCount() && hit < 0; ++i)
    if (PtInRect(&Button(i)->rc, pt) && !Button(i)->bPressed) hit = i;
  if (hit < 0) {
    // A title button that the base pressed fires on the press.
    CCeBasicDlg::OnLButtonUp(nFlags, pt);
    Fire();
    Default();
    return;
  }
  SkinButton* button = Button(hit);
  button->bPressed = 1;
  DrawButton(hit, TRUE);
  // Brings the down image to the window now, because the Sleep below holds up this thread and with
  // it any ordinary repaint.
  UpdateRect(&button->rc);
  // These three buttons mean something else when held, so they wait for the release, while their
  // timers record whether the hold was long enough.
  if (ButtonNamed(button, "scan")) {
    m_holds.Start(TIMER_SCAN_HOLD, TIMER_SCAN_HOLD_MS);
  } else if (ButtonNamed(button, "forward") || ButtonNamed(button, "backward")) {
    m_holds.Start(TIMER_SEEK_HOLD, TIMER_SEEK_HOLD_MS);
  } else {
    // Any other button fires on the press, once its down image has been seen.
    Sleep(kButtonDownShowMs);
    // Fire acts only while a release is pending, so one is declared here although the finger is
    // still down.
    m_bReleasing = TRUE;
    // Only the picture goes back up; bPressed stays set because Fire finds the button by it.
    DrawButton(hit, FALSE);
    UpdateRect(&button->rc);
    CCeBasicDlg::OnLButtonUp(nFlags, pt);
    Fire();
  }
}

void CDlgRadio::OnLButtonUp(UINT nFlags, CPoint pt) {
  if (!m_bReady) return;
  CCeBasicDlg::OnLButtonUp(nFlags, pt);
  // Stopped before the release is judged, so a hold cannot run out once the finger is up.
  m_holds.StopAll();

  const int preset = PresetAt(pt);
  // Counts only if the finger leaves the screen on the cell where it went down; otherwise the
  // press is undone further down.
  if (preset >= 0 && EqualRect(&m_rcPreset[preset], &m_rcPressed)) {
    m_rcPrevSelected = m_rcSelected;
    // With nothing selected before, PresetOfCell gives -1 and DrawPreset does nothing.
    if (!EqualRect(&m_rcPrevSelected, &m_rcPressed)) DrawPreset(PresetOfCell(m_rcPrevSelected), FALSE);
    m_rcSelected = m_rcPressed;
    // The press ends here: a later touch on this preset, now selected, is no preset touch.
    m_rcPressed = kNoCell;
    DrawPreset(preset, TRUE);
    m_bUpHandled = TRUE;
    m_nPreset = preset;
    // Sent after a hold as well: holding the third cell for a second sends key 9 from the timer,
    // and letting go then sends key 3.
    SendRadioKey(static_cast<BYTE>(preset + 1));
    // A hold beeped at its mark already.
    if (!m_bPresetStored) Beep();
    return;
  }

  // Scan, forward and backward fire on the release.
  const INT_PTR held = PressedButton();
  if (held >= 0) {
    const SkinButton* button = Button(held);
    if (ButtonNamed(button, "scan") || ButtonNamed(button, "forward") || ButtonNamed(button, "backward")) {
      DrawButton(held, FALSE);
      UpdateRect(&button->rc);
      m_bUpHandled = TRUE;
      Fire();
    }
  }

  const int pressed = PresetOfCell(m_rcPressed);
  if (pressed >= 0) {
    // The finger left the cell, so the press ends without a key. It is cleared before
    // PresetHighlighted is asked, so the highlight stays only if the MCU made this preset the
    // current one in the meantime.
    m_rcPressed = kNoCell;
    InvalidateRect(&m_rcPreset[pressed], FALSE);
    DrawPreset(pressed, PresetHighlighted(pressed));
  }
  Default();
}

// Only while a release is pending, which it ends.
void CDlgRadio::Fire() {
  if (!m_bReleasing) return;
  if (SkinButton* title = TakeReleasedTitleButton()) {
    Beep();
    SendMessage(WM_COMMAND, static_cast<WPARAM>(title->nID));
    return;
  }
  m_bReleasing = FALSE;
  const INT_PTR pressed = PressedButton();
  if (pressed < 0) return;
  SkinButton* button = Button(pressed);
  Beep();
  // Cleared before the command goes out, because SendMessage runs the handler before it returns
  // and the handler should find no button down.
  button->bPressed = 0;
  UINT id = static_cast<UINT>(button->nID);
  // A held forward or backward button borrows the command of the seek button: a short press on
  // forward sends key 21, one held for a second sends key 20.
  if (m_bSeekHeld && ButtonNamed(button, "forward")) {
    m_bSeekHeld = FALSE;
    id = IDC_RADIO_SEEK_UP;
  } else if (m_bSeekHeld && ButtonNamed(button, "backward")) {
    m_bSeekHeld = FALSE;
    id = IDC_RADIO_SEEK_DOWN;
  }
  SendMessage(WM_COMMAND, id);
}

// Ends a press without sending a key, for when the screen is hidden under the finger. Timers,
// button states, the pressed cell and the hold flags are all reset, so the next showing starts
// with nothing held.
void CDlgRadio::DropPress() {
  m_holds.StopAll();
  for (INT_PTR i = 0; i < ButtonCount(); ++i) {
    if (!Button(i)->bPressed) continue;
    Button(i)->bPressed = 0;
    DrawButton(i, FALSE);
  }
  const int pressed = PresetOfCell(m_rcPressed);
  m_rcPressed = kNoCell;
  if (pressed >= 0) DrawPreset(pressed, PresetHighlighted(pressed));
  m_bScanHeld = FALSE;
  m_bSeekHeld = FALSE;
}

void CDlgRadio::OnTimer(UINT_PTR nIDEvent) {
  switch (nIDEvent) {
    case TIMER_BLINK:
      Erase(kStatusCell);
      // Flips every 500 ms, so the scan text is shown for one tick and gone for the next.
      g_bBlinkPhase = g_bBlinkPhase == 0 ? 1 : 0;
      if (g_bBlinkPhase) DrawStatus(m_pszScan);
      InvalidateRect(&kStatusCell, FALSE);
      break;
    case TIMER_SCAN_HOLD:
      // The hold sends nothing by itself; the flag makes OnBtnScan choose the other key on
      // release.
      if (m_holds.Expired(nIDEvent)) m_bScanHeld = TRUE;
      break;
    case TIMER_SEEK_HOLD:
      if (m_holds.Expired(nIDEvent)) m_bSeekHeld = TRUE;
      break;
    case TIMER_PRESET_HOLD:
      // The preset under the finger: a report that came during the hold may have moved m_nPreset.
      if (m_holds.Expired(nIDEvent)) {
        const int pressed = PresetOfCell(m_rcPressed);
        if (pressed >= 0) {
          // Stores while the finger is still down. The beep marks that moment, and m_bPresetStored
          // keeps the release from beeping again.
          SendRadioKey(static_cast<BYTE>(kKeyStorePreset + pressed));
          Beep();
          m_bPresetStored = TRUE;
        }
      }
      break;
    default: break;
  }
  CCeBasicDlg::OnTimer(nIDEvent);
}

// ---------------------------------------------------------------- commands

// With its count: a key byte of 0 (the band key before any band was reported) is still sent.
void CDlgRadio::SendRadioKey(BYTE key) {
  // Only byte 1 is written, and it stays in the frame until the next radio key.
  m_KeyFrame[1] = key;
  SendToMcu(2, COM_CPU_TO_MCU_KEY, m_KeyFrame);
}

void CDlgRadio::OnBtnNothing() {}
void CDlgRadio::OnBtnSeekDown() { SendRadioKey(kKeySeekDown); }
void CDlgRadio::OnBtnSeekUp() { SendRadioKey(kKeySeekUp); }
void CDlgRadio::OnBtnKey24() { SendRadioKey(kKeyLocal); }

void CDlgRadio::OnBtnBand() {
  if (m_nBand < 0 || m_nBand >= kBandCount) {
    SendRadioKey(m_KeyFrame[1]);
    return;
  }
  // Steps from band 4 back to band 0, which sends key 13. The index moves on without waiting for
  // the MCU, so a second quick tap continues from the new band; the band picture changes only with
  // the MCU's report.
  m_nBand = (m_nBand + 1) % kBandCount;
  SendRadioKey(static_cast<BYTE>(kKeyFirstBand + m_nBand));
}

// m_bScanHeld is left set here; the next press clears it.
void CDlgRadio::OnBtnScan() { SendRadioKey(m_bScanHeld ? kKeyAutoStore : kKeyScan); }

// The stereo setting means nothing on the AM bands.
void CDlgRadio::OnBtnKey25() {
  if (m_nBand < kFirstAmBand) SendRadioKey(kKeyStereo);
}

void CDlgRadio::OnBtnFunction() { SendSystemKey(MCU_KEY_AUDIO); }
void CDlgRadio::OnBtnKey21() { SendRadioKey(kKeyStepUp); }
void CDlgRadio::OnBtnKey19() { SendRadioKey(kKeyStepDown); }
