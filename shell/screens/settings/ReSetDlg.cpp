#include "ReSetDlg.h"

#include <Unziplib.h>
#include <common.h>
#include "libs/ini/ini_file.h"
#include "shell/core/base/BootLogo.h"
#include "shell/core/base/BtServices.h"
#include "shell/core/base/McuKeys.h"
#include "shell/core/base/ShellState.h"
#include "shell/core/base/shell_config.h"
#include "shell/core/base/skin_records.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/common/ScreenButtons.h"
#include "skin/screen_state.h"
#include "skin/skin_bitmaps.h"

namespace {

constexpr RECT kPlace{40, 116, 40 + 723, 116 + 261};
constexpr SIZE kSize{723, 261};
constexpr int kButtons = 2;
constexpr int kFailureTipTop = 8;
constexpr BYTE kResetKey = 0x30;
constexpr int kDefaultLogo = 100;

void SendAll(UINT message, WPARAM wParam) { SendMessageW(HWND_BROADCAST, message, wParam, 0); }

}  // namespace

BEGIN_MESSAGE_MAP(CReSetDlg, CDialog)
ON_MESSAGE(WM_DESTROY, &CReSetDlg::ReleaseResources)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_COMMAND(IDC_RESET_OK, &CReSetDlg::OnBtnOk)
ON_COMMAND(IDC_RESET_CANCEL, &CReSetDlg::OnOK)
END_MESSAGE_MAP()

CReSetDlg::CReSetDlg(CWnd* pParent) : CDialog(IDD_RESET, pParent) {}

CReSetDlg::~CReSetDlg() { ReleaseImages(); }

BOOL CReSetDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowPos(&wndTopMost, kPlace.left, kPlace.top, kSize.cx, kSize.cy, SWP_SHOWWINDOW);
  if (const CResetSkin* skin = g_pResetSkin) {
    m_hPanel = LoadSkinBitmap(skin->m_szBackground);
    for (int i = 0; i < kButtons && i < skin->m_lstButtons.GetSize(); ++i)
      m_hBtnDnBmp[i] = LoadSkinBitmap(SkinButtonAt(skin->m_lstButtons, i)->szDnBmpPath);
  }
  CClientDC windowDc(this);
  for (auto [dc, bitmap] : {std::pair{&m_dcWork, &m_bmpWork}, std::pair{&m_dcClean, &m_bmpClean}}) {
    dc->CreateCompatibleDC(&windowDc);
    bitmap->CreateCompatibleBitmap(&windowDc, kSize.cx, kSize.cy);
    dc->SelectObject(bitmap);
  }
  if (m_hPanel) DrawTransBmp(m_dcWork, nullptr, m_hPanel, 0, 0, 255);
  m_dcClean.BitBlt(0, 0, kSize.cx, kSize.cy, &m_dcWork, 0, 0, SRCCOPY);
  return TRUE;
}

LRESULT CReSetDlg::ReleaseResources(WPARAM, LPARAM) {
  ReleaseImages();
  return Default();
}

void CReSetDlg::ReleaseImages() {
  DeleteSkinBitmaps(m_hBtnDnBmp);
  DeleteSkinBitmap(m_hPanel);
  m_dcWork.DeleteDC();
  m_bmpWork.DeleteObject();
  m_dcClean.DeleteDC();
  m_bmpClean.DeleteObject();
}

LRESULT CReSetDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER_HIDEWINDOW || message == WM_USER_CLOSEPOPUP) OnOK();
  return CDialog::WindowProc(message, wParam, lParam);
}

void CReSetDlg::OnPaint() {
  CPaintDC dc(this);
  if (m_dcWork.GetSafeHdc()) dc.BitBlt(0, 0, kSize.cx, kSize.cy, &m_dcWork, 0, 0, SRCCOPY);
}

void CReSetDlg::CopyToWindow(const RECT& r) {
  CClientDC windowDc(this);
  windowDc.BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &m_dcWork, r.left, r.top, SRCCOPY);
}

// Both buttons fire on the press, once their down picture has been seen.
void CReSetDlg::OnLButtonDown(UINT, CPoint pt) {
  Default();
  if (g_bBacksight) return;
  m_bPressed = FALSE;
  m_bReleasing = FALSE;
  const int hit = FindUnpressedButton(ButtonsOf(g_pResetSkin), pt);
  if (hit >= 0) {
    SkinButton* button = SkinButtonAt(g_pResetSkin->m_lstButtons, hit);
    const RECT& rc = button->rc;
    button->bPressed = 1;
    m_bPressed = TRUE;
    if (hit < kButtons && m_hBtnDnBmp[hit]) DrawTransBmp(m_dcWork, nullptr, m_hBtnDnBmp[hit], rc.left, rc.top, 255);
    CopyToWindow(rc);
    Sleep(50);
    m_bReleasing = TRUE;
    m_dcWork.BitBlt(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, &m_dcClean, rc.left, rc.top, SRCCOPY);
    CopyToWindow(rc);
  }
  Fire();
}

void CReSetDlg::Fire() {
  if (!m_bReleasing) return;
  m_bReleasing = FALSE;
  if (const SkinButton* button = TakePressedButton(ButtonsOf(g_pResetSkin))) {
    SendKeyBeep();
    PostMessage(WM_COMMAND, static_cast<WPARAM>(button->nID));
  }
}

void CReSetDlg::OnBtnOk() {
  if (ResetSettings()) {
    OnOK();
  } else {
    ShowLogoFailure();
  }
}

// Only what differs from its default is put back; the MCU is always asked.
BOOL CReSetDlg::ResetSettings() {
  if (g_nWallpaper != 0) {
    // The index is stored and the wallpaper made before anyone is told: every window that
    // reloads its wallpaper on the message gets the new one.
    g_nWallpaper = 0;
    SaveIniInt("setting", "mainbmpindex", 0, CONFIG_INI_PATH);
    if (g_hWallpaper) DeleteObject(g_hWallpaper);
    g_hWallpaper = UnZipFile(0);
    SendAll(WM_USER_SKINCHANGE, 0);
  }

  BOOL bLogoWritten = TRUE;
  {
    // The picture on the device and the recorded number change together or not at all.
    CBootLogoLock lock;
    if (g_nLogoIndex != kDefaultLogo) {
      bLogoWritten = WriteBootLogo(0, TRUE);
      if (bLogoWritten) {
        g_nLogoIndex = kDefaultLogo;
        SaveIniInt("setting", "logo", kDefaultLogo, CONFIG_INI_PATH);
      }
    }
  }

  // The flag is known only once the system information has been open since the start: the
  // registry tells whether the test mode outlived a restart.
  DWORD services = 0;
  const BOOL bKey = ReadBtServices(services);
  if (g_bBtTestMode || services == BT_SERVICES_TEST_MODE) {
    g_bBtTestMode = FALSE;
    if (bKey) WriteBtTestMode(FALSE);
    SendAll(MSG_HOME_TO_BT_MODY_TESTMODE, 0);
  }

  const BYTE key[3] = {MCU_KEY_SRC_AUDIO, kResetKey, 0};
  SendToMcu(sizeof key, COM_CPU_TO_MCU_KEY, key);
  return bLogoWritten;
}

// The boot-logo screen's picture for a failed write, over the question.
void CReSetDlg::ShowLogoFailure() {
  BuildSkinRecord(g_pLogoSkin);
  HBITMAP tip = g_pLogoSkin ? LoadSkinBitmap(g_pLogoSkin->m_szTip2) : nullptr;
  if (!tip) return;
  BITMAP size{};
  GetObjectW(tip, sizeof size, &size);
  DrawTransBmp(m_dcWork, nullptr, tip, (kSize.cx - size.bmWidth) / 2, kFailureTipTop, 255);
  DeleteObject(tip);
  Invalidate(FALSE);
}
