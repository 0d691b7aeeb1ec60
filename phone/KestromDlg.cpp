/*
 * Brings up the phone's main window and keeps its picture in two memory images. Start-up hands the
 * Bluetooth stack to a worker thread, loads the skin bitmaps and paints the pad into m_dcMem.
 * PaintPad copies that picture to m_dcPad before it draws buttons or the title bar, and DrawState
 * later restores rectangles from the copy before it writes new text. Window messages pass through
 * the Bluetooth routing before the base class handles them.
 */
#include "KestromDlg.h"

#include <cstring>

#include "BtAppPacket.h"
#include "BtRouting.h"
#include "BtSkin.h"
#include "GPhoneApp.h"
#include "KestromApp.h"
#include "ShellMessages.h"
#include "common.h"
#include "draw_text.h"
#include "language.h"
#include "main_skin.h"
#include "screen_state.h"
#include "volume_skin.h"

HBITMAP g_ahMenuBmp[KESTROM_MENU_BUTTONS][2] = {};
HBITMAP g_hMenubarBmp = nullptr;

namespace {

constexpr UINT kMainTemplate = 102;
constexpr UINT_PTR kCallClockTimer = 1;
constexpr RECT kStatusRect{200, 110, 380, 140};
constexpr RECT kCallClockRect{310, 0, 490, 60};
constexpr POINT kDialBgAt{38, 75};
constexpr POINT kLabelAt{72, 89};
constexpr POINT kMenubarAt{0, 399};
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Clears the handle as well, so a second call on the same variable does nothing.
void Delete(HBITMAP& bitmap) {
  if (bitmap) DeleteObject(bitmap);
  bitmap = nullptr;
}

bool IsDialKey(const SkinButton& button) { return std::strcmp(button.szName, BT_DIAL_KEY_NAME) == 0; }

// Without the skin record the base class gets a null picture name, so the record has to exist
// before the window is constructed.
const char* MainScreenPicture() { return g_pBtSkin ? g_pBtSkin->m_szBtTitle : nullptr; }

}  // namespace

BEGIN_MESSAGE_MAP(CKestromDlg, CCeBasicDlg)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CKestromDlg::CKestromDlg() : CCeBasicDlg(nullptr, kMainTemplate, "dail", MainScreenPicture()) {
  m_bShown = g_bStartShow;
}

BOOL CKestromDlg::OnInitDialog() {
  CCeBasicDlg::OnInitDialog();
  const DWORD started = GetTickCount();
  LoadVolumeSkin();
  // The thread gets this object and reads its m_hWnd, so the object must outlive the stack's
  // start.
  m_hInitThread = CreateThread(nullptr, 0, &CKestromDlg::BtInitThread, this, 0, &m_dwInitThreadId);
  // The paired devices load here while the worker thread starts the stack.
  g_PhoneApp.GetDeviceList()->LoadFromIni();
  LoadBitmaps();
  m_szNumber[0] = 0;
  m_dcPad.CreateCompatibleDC(&m_dcMem);
  // PaintPad's copy lands in the wallpaper bitmap selected here, so that bitmap must be released
  // from this DC before it is replaced.
  if (m_bmpBg.GetSafeHandle()) m_dcPad.SelectObject(&m_bmpBg);
  PaintPad();
  // Must follow PaintPad: the status area is restored from the copy made there.
  DrawState(0);
  if (!g_bStartShow) ShowWindow(SW_HIDE);
  m_bMenuEnabled = TRUE;
  m_bSlidePending = FALSE;
  if (g_bStartA2dp) {
    MoveWindow(0, 0, 1, 1);
    // SendMessage returns only after the handler has run, so the menu and slide flags are set
    // before it.
    SendMessage(MSG_HOME_TO_BT_SHOW_A2DP, 1, 0);
  }
  WCHAR trace[96];
  // The time leaves out the base class's start-up and does not wait for the worker thread, but
  // includes the A2DP message when it was sent.
  wsprintfW(trace, u"[KESTROM]-----------------------------------------bt init %d\r\n",
            static_cast<int>(GetTickCount() - started));
  OutputDebugStringW(trace);
  return TRUE;
}

DWORD WINAPI CKestromDlg::BtInitThread(LPVOID param) {
  auto* dlg = static_cast<CKestromDlg*>(param);
  dlg->InitBluetooth(dlg->m_hWnd);
  return 0;
}

int CKestromDlg::InitBluetooth(HWND hwnd) {
  if (!g_pBtAppPacket) return 0;
  HWND copy = hwnd;
  return g_pBtAppPacket->Init(&copy);
}

// When the skin record cannot be built, the volume images stay as they were.
void CKestromDlg::LoadVolumeSkin() {
  if (!BuildSkinRecord(g_pVolumeSkin)) return;
  g_hVolumeBmp = LoadSkinBitmap(g_pVolumeSkin->m_szVolumn);
  g_hMuteBmp = LoadSkinBitmap(g_pVolumeSkin->m_szMute);
  for (int d = 0; d < 10; ++d) g_ahVolumeNum[d] = LoadSkinBitmap(g_pVolumeSkin->m_aszNum[d]);
}

void CKestromDlg::LoadBitmaps() {
  if (!g_pBtSkin) return;
  m_hLabelBmp = LoadSkinBitmap(g_pBtSkin->m_szBtLabel1);
  m_hDialBgBmp = LoadSkinBitmap(g_pBtSkin->m_szDialBg);
  g_hMenubarBmp = LoadSkinBitmap(g_pBtSkin->m_szMenubar);
  for (INT_PTR i = 0; i < g_pBtSkin->m_lstBt.GetSize(); ++i) {
    const SkinButton* button = SkinButtonAt(g_pBtSkin->m_lstBt, i);
    // Rows follow the list order, and PaintPad uses the same index; the table has room for ten
    // entries.
    g_ahMenuBmp[i][0] = LoadSkinBitmap(button->szUpBmpPath);
    g_ahMenuBmp[i][1] = LoadSkinBitmap(button->szDnBmpPath);
  }
  for (INT_PTR i = 0; i < g_pBtSkin->m_lstDial.GetSize(); ++i) {
    const SkinButton* button = SkinButtonAt(g_pBtSkin->m_lstDial, i);
    if (!IsDialKey(*button)) continue;
    // The button's id, not its place in the list, picks the row: an id three above
    // BT_DIAL_FIRST_ID uses row 3. Entries with another name are skipped before their id is used.
    HBITMAP(&pair)[2] = m_ahPadKeyBmp[button->nID - BT_DIAL_FIRST_ID];
    pair[0] = LoadSkinBitmap(button->szUpBmpPath);
    pair[1] = LoadSkinBitmap(button->szDnBmpPath);
  }
}

void CKestromDlg::DrawButton(const SkinButton& button, HBITMAP up, HBITMAP down, BOOL bDown) {
  if (HBITMAP image = bDown ? down : up) DrawTransBmp(m_dcMem, nullptr, image, button.rc.left, button.rc.top, 255);
}

void CKestromDlg::PaintPad() {
  DrawTransBmp(m_dcMem, nullptr, m_hDialBgBmp, kDialBgAt.x, kDialBgAt.y, 255);
  DrawTransBmp(m_dcMem, nullptr, m_hScreenBmp, 0, 0, 255);
  DrawTransBmp(m_dcMem, nullptr, m_hLabelBmp, kLabelAt.x, kLabelAt.y, 255);
  DrawTransBmp(m_dcMem, nullptr, g_hMenubarBmp, kMenubarAt.x, kMenubarAt.y, 255);
  // Taken before any button or title is drawn, so a restored rectangle never brings back an old
  // button state.
  if (m_dcPad.GetSafeHdc()) m_dcPad.BitBlt(0, 0, 800, 480, &m_dcMem, 0, 0, SRCCOPY);
  if (!g_pBtSkin) return;
  for (INT_PTR i = 0; i < g_pBtSkin->m_lstBt.GetSize(); ++i) {
    const SkinButton& button = *SkinButtonAt(g_pBtSkin->m_lstBt, i);
    // An entry that bears the dial key name is this screen's own and is drawn down whether pressed
    // or not.
    DrawButton(button, g_ahMenuBmp[i][0], g_ahMenuBmp[i][1], IsDialKey(button) || button.bPressed);
  }
  CClientDC windowDc(this);
  DrawTitleBar(&m_dcMem, &windowDc);
  for (INT_PTR i = 0; i < g_pBtSkin->m_lstDial.GetSize(); ++i) {
    const SkinButton& button = *SkinButtonAt(g_pBtSkin->m_lstDial, i);
    if (!IsDialKey(button)) continue;
    const HBITMAP(&pair)[2] = m_ahPadKeyBmp[button.nID - BT_DIAL_FIRST_ID];
    DrawButton(button, pair[0], pair[1], button.bPressed);
  }
}

void CKestromDlg::RestoreFromPad(const RECT& r) {
  if (m_dcPad.GetSafeHdc())
    m_dcMem.BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &m_dcPad, r.left, r.top, SRCCOPY);
}

// Restoring first keeps a new text from being drawn over the old one. A state other than 0 and 2
// has no key, so it only clears the status area.
void CKestromDlg::DrawState(int state) {
  RestoreFromPad(kStatusRect);
  const char* key = state == 0 ? "discon" : state == 2 ? "connected" : nullptr;
  if (WCHAR* text = key ? GetLanCharacter("bt", key) : nullptr) {
    DrawTextInRect(&m_dcMem, text, kStatusRect.left, kStatusRect.top, kStatusRect.right, kStatusRect.bottom,
                   &g_fontName, kWhite);
    // The text is an array that belongs to the caller, so it is freed once drawn.
    delete[] text;
  }
  if (state == 0) {
    KillTimer(kCallClockTimer);
    m_wCallHour = m_wCallMin = m_wCallSec = 0;
    RestoreFromPad(kCallClockRect);
    InvalidateRect(&kCallClockRect, FALSE);
    m_szNumber[0] = 0;
  }
  // FALSE skips erasing the background before the repaint.
  InvalidateRect(&kStatusRect, FALSE);
}

LRESULT CKestromDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The routing's result does not hold a message back; the base class gets it in either case.
  RouteBtMessage(message, wParam, lParam);
  return CCeBasicDlg::WindowProc(message, wParam, lParam);
}

void CKestromDlg::OnDestroy() {
  CCeBasicDlg::OnDestroy();
  Delete(m_hLabelBmp);
  Delete(g_hMenubarBmp);
  Delete(m_hDialBgBmp);
  for (auto& pair : m_ahPadKeyBmp) {
    Delete(pair[0]);
    Delete(pair[1]);
  }
  // This lets go of the wallpaper bitmap without deleting it.
  m_dcPad.DeleteDC();
}
