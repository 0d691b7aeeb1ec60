/*
 * Runs a page of five on/off switches whose states are held in int members, in the shared
 * g_McuSettings block and by the MCU. A press goes from OnLButtonDown through the button's command
 * to OnSwitch, which changes the member and the block, sends a key frame and redraws the switch.
 * Reports from the MCU arrive in WindowProc, update the block and the members, and are drawn
 * without a key being sent back. Drawing goes into m_dcMem, which OnPaint copies to the window.
 * DrawPanel has to run before DrawSwitches, because the background copy it takes is what an off
 * switch looks like.
 */
#include "GeneralSettings.h"

#include <common.h>
#include "ReSetDlg.h"
#include "TimeSetDlg.h"
#include "shell/core/base/McuAudio.h"
#include "shell/core/base/ShellState.h"
#include "shell/core/base/skin_records.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/common/ButtonFire.h"
#include "shell/screens/common/PressFeedback.h"
#include "shell/screens/common/ScreenButtons.h"
#include "shell/screens/common/SlideIn.h"
#include "skin/skin_bitmaps.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr POINT kPanelAt{38, 74};
constexpr RECT kPageBand{18, 80, 778, 448};  // what the background copy keeps of the drawn page
constexpr int kPanelLevel = 230;
constexpr int kImageLevel = 255;
constexpr SlideInBand kSettingsSlideIn{{0, 75, 800, 470}, 10, 800};

// The switches' keys of the audio source.
constexpr BYTE kLoudKey = 9;
constexpr BYTE kKeyBeepKey = 10;
constexpr BYTE kSet2Key = 19;
constexpr BYTE kSet3Key = 20;
constexpr BYTE kSet1Key = 26;

}  // namespace

// A switch: its command, its button, its byte of the settings block and its key.
struct CGeneralSettings::Switch {
  // Matched against the skin's button names with strcmp, so case counts. A switch for which the
  // skin has no button keeps its state but is not drawn.
  const char* name;
  // A pointer to member, so that one OnSwitch and one DrawSwitch serve all the rows; State()
  // applies it to this page.
  int CGeneralSettings::*state;
  int setting;
  BYTE key;
};

const CGeneralSettings::Switch CGeneralSettings::kSwitches[5] = {
    {"set1", &CGeneralSettings::m_bySet1, MCU_SETTING_SET1, kSet1Key},
    {"set2", &CGeneralSettings::m_bySet2, MCU_SETTING_SET2, kSet2Key},
    {"set3", &CGeneralSettings::m_bySet3, MCU_SETTING_SET3, kSet3Key},
    {"set4", &CGeneralSettings::m_byKeyBeep, MCU_SETTING_KEYBEEP, kKeyBeepKey},
    {"loud", &CGeneralSettings::m_byLoud, MCU_SETTING_LOUDNESS, kLoudKey},
};

// These index kSwitches, so their order has to follow the table's rows: kKeyBeep is 3, the row
// named set4.
enum SwitchIndex { kSet1, kSet2, kSet3, kKeyBeep, kLoud };

BEGIN_MESSAGE_MAP(CGeneralSettings, CCeBasicDlg)
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_ACTIVATE()
ON_COMMAND(IDC_TITLE_TOP, &CGeneralSettings::OnBtnBack)
ON_COMMAND(IDC_TITLE_BACK, &CGeneralSettings::OnBtnNothing)
ON_COMMAND(IDC_SETTINGS_TIME, &CGeneralSettings::OnBtnTimeSet)
ON_COMMAND(IDC_SETTINGS_LOUD, &CGeneralSettings::OnBtnLoud)
ON_COMMAND(IDC_SETTINGS_RESET, &CGeneralSettings::OnBtnReset)
ON_COMMAND(IDC_SETTINGS_SET1, &CGeneralSettings::OnBtnSet1)
ON_COMMAND(IDC_SETTINGS_SET2, &CGeneralSettings::OnBtnSet2)
ON_COMMAND(IDC_SETTINGS_SET3, &CGeneralSettings::OnBtnSet3)
ON_COMMAND(IDC_SETTINGS_SET4, &CGeneralSettings::OnBtnKeyBeep)
END_MESSAGE_MAP()

CGeneralSettings::CGeneralSettings(CWnd* pParent)
    : CCeBasicDlg(pParent, IDD_SETTINGS, "setup", g_pSettingSkin ? g_pSettingSkin->m_szTop : nullptr) {
  LoadStates();
}

CGeneralSettings::~CGeneralSettings() { ReleaseImages(); }

BOOL CGeneralSettings::OnInitDialog() {
  CCeBasicDlg::OnInitDialog();
  // From the settings file whatever document the shell loaded last.
  if (const CSystemPageSkin* skin = BuildSkinRecord(g_pSystemPageSkin)) {
    m_hPanel = LoadSkinBitmap(skin->m_szBackground);
    // A picture has the same index as its button in the skin's list. Both limits are needed: the
    // list may be shorter than the array or longer.
    for (INT_PTR i = 0; i < ButtonCount() && i < SETTINGS_BUTTON_MAX; ++i)
      m_hBtnDnBmp[i] = LoadSkinBitmap(Button(i)->szDnBmpPath);
  }
  DrawPanel();
  DrawSwitches();
  return TRUE;
}

void CGeneralSettings::OnDestroy() {
  // From here on OnLButtonDown turns presses away, so none is drawn with pictures that are about
  // to be deleted.
  m_bReady = FALSE;
  CCeBasicDlg::OnDestroy();
  ReleaseImages();
}

// Runs when the window is destroyed and again from the destructor, so each step here has to bear a
// second call.
void CGeneralSettings::ReleaseImages() {
  DeleteSkinBitmaps(m_hBtnDnBmp);
  DeleteSkinBitmap(m_hPanel);
  m_back.Release();
}

// The panel into the memory image, and the page as it then stands into the background copy.
void CGeneralSettings::DrawPanel() {
  if (m_hPanel) DrawTransBmp(m_dcMem, nullptr, m_hPanel, kPanelAt.x, kPanelAt.y, kPanelLevel);
  // The copy is taken while no switch is drawn on the panel. Taken after DrawSwitches, it would
  // hold lit switches, and erasing one to show it off would leave it looking on.
  m_back.Rebuild(*this);
  m_back.Keep(*this, kPageBand);
}

LRESULT CGeneralSettings::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_USER_HIDEWINDOW:
      m_bReleasing = TRUE;
      ShowWindow(SW_HIDE);
      break;
    case WM_USER_CLOCKTICK:
      if (IsWindowVisible()) DrawClock();
      break;
    case WM_USER_LOUDNESS:
      m_byLoud = LOBYTE(wParam);
      // The block is updated along with the member, since LoadStates would otherwise bring the old
      // loudness back at the next settings report.
      g_McuSettings[kSwitches[kLoud].setting] = static_cast<BYTE>(m_byLoud);
      DrawSwitch(kSwitches[kLoud]);
      break;
    case WM_MCU_AUDIO: OnMcuAudio(reinterpret_cast<const BYTE*>(wParam), lParam); break;
    case WM_USER_SKINCHANGE: OnSkinChange(); break;
    default: break;  // nothing of the page's own
  }
  return CCeBasicDlg::WindowProc(message, wParam, lParam);
}

// The whole settings block (the MCU answers every switch with it).
void CGeneralSettings::OnMcuAudio(const BYTE* block, LPARAM count) {
  if (!block || block[0] != 0x80) return;
  // Kept from before the store, which may change g_nVolume; the volume message is broadcast only
  // when the value really differs.
  const int volume = g_nVolume;
  if (!StoreMcuAudio(block, count)) return;
  if (g_nVolume != volume) ::PostMessageW(HWND_BROADCAST, WM_USER_VOLUME, static_cast<WPARAM>(g_bMute), g_nVolume);
  LoadStates();
  DrawSwitches();
  Invalidate(FALSE);
}

void CGeneralSettings::OnSkinChange() {
  // The wallpaper comes first, then the memory image, then the panel, whose background copy must
  // contain the new wallpaper, and the switches last on top.
  ReloadWallpaper();
  BuildMemDC();
  DrawPanel();
  DrawSwitches();
  Invalidate(FALSE);
}

void CGeneralSettings::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CCeBasicDlg::OnActivate(nState, pWndOther, bMinimized);
  if (nState == WA_ACTIVE) {
    // Only a request: the next OnPaint plays the slide once and clears the flag, and later paints
    // copy the image straight.
    m_bSlideIn = TRUE;
    Invalidate(FALSE);
  } else {
    m_bSlideIn = FALSE;
    // Presses are ignored until a paint has put the page on the window again.
    m_bReady = FALSE;
  }
}

void CGeneralSettings::OnPaint() {
  CPaintDC dc(this);
  if (!m_dcMem.GetSafeHdc()) return;
  if (m_bSlideIn) {
    SlideIn(*this, dc, kSettingsSlideIn);
    m_bSlideIn = FALSE;
  } else {
    RECT client;
    GetClientRect(&client);
    dc.BitBlt(0, 0, client.right, client.bottom, &m_dcMem, 0, 0, SRCCOPY);
  }
  m_bReady = TRUE;
}

// ---------------------------------------------------------------- switches

int& CGeneralSettings::State(const Switch& s) { return this->*s.state; }

// Only reads the block; a caller with a window on screen has to call DrawSwitches afterwards, as
// OnMcuAudio does.
void CGeneralSettings::LoadStates() {
  for (const Switch& s : kSwitches) State(s) = g_McuSettings[s.setting];
}

// On: its down picture; off: the page as the panel shows it.
void CGeneralSettings::DrawSwitch(const Switch& s) {
  const INT_PTR i = FindButton(s.name);
  if (i < 0) return;
  const RECT& rc = Button(i)->rc;
  // Erased in both cases, so that turning a switch off needs no picture of its own and the down
  // picture lands on a clean page.
  m_back.Erase(*this, rc);
  if (State(s) && i < SETTINGS_BUTTON_MAX && m_hBtnDnBmp[i])
    DrawTransBmp(m_dcMem, nullptr, m_hBtnDnBmp[i], rc.left, rc.top, kImageLevel);
  InvalidateRect(&rc, FALSE);
}

void CGeneralSettings::DrawSwitches() {
  for (const Switch& s : kSwitches) DrawSwitch(s);
}

void CGeneralSettings::OnSwitch(const Switch& s) {
  // Any nonzero byte counts as on, so a stored 5 turns to 0, and a 0 turns to 1.
  State(s) = State(s) ? 0 : 1;
  g_McuSettings[s.setting] = static_cast<BYTE>(State(s));
  // Byte 0 keeps the audio source set in the header. Turning the key beep on from 0 sends
  // MCU_KEY_SRC_AUDIO, 10, 1.
  m_KeyFrame[1] = s.key;
  m_KeyFrame[2] = static_cast<BYTE>(State(s));
  SendToMcu(sizeof m_KeyFrame, COM_CPU_TO_MCU_KEY, m_KeyFrame);
  DrawSwitch(s);
}

void CGeneralSettings::OnBtnSet1() { OnSwitch(kSwitches[kSet1]); }
void CGeneralSettings::OnBtnSet2() { OnSwitch(kSwitches[kSet2]); }
void CGeneralSettings::OnBtnSet3() { OnSwitch(kSwitches[kSet3]); }
void CGeneralSettings::OnBtnKeyBeep() { OnSwitch(kSwitches[kKeyBeep]); }

void CGeneralSettings::OnBtnLoud() {
  OutputDebugStringW(u"---------------------CGeneralSettings:: OnBtnLoud()\r\n");
  OnSwitch(kSwitches[kLoud]);
}

// ---------------------------------------------------------------- buttons

INT_PTR CGeneralSettings::ButtonCount() const {
  return g_pSystemPageSkin ? g_pSystemPageSkin->m_lstButtons.GetSize() : 0;
}

// Uses the skin without a null check, so the index has to come from a loop bounded by ButtonCount
// or from a hit in the skin's list.
SkinButton* CGeneralSettings::Button(INT_PTR i) const { return SkinButtonAt(g_pSystemPageSkin->m_lstButtons, i); }

INT_PTR CGeneralSettings::FindButton(const char* name) const {
  for (INT_PTR i = 0; i < ButtonCount(); ++i)
    if (std::strcmp(Button(i)->szName, name) == 0) return i;
  return -1;
}

// Every button fires on the press. A switch shows its new state only when its command runs; the
// others show their down picture for a moment first.
void CGeneralSettings::OnLButtonDown(UINT nFlags, CPoint pt) {
  if (g_bBacksight || !m_bReady) return;
  CCeBasicDlg::OnLButtonDown(nFlags, pt);
  const CPtrArray& buttons = ButtonsOf(g_pSystemPageSkin);
  const int hit = FindUnpressedButton(buttons, pt);
  if (hit >= 0) {
    SkinButton* button = Button(hit);
    button->bPressed = 1;
    const bool bSwitch = std::any_of(std::begin(kSwitches), std::end(kSwitches),
                                     [&](const Switch& s) { return std::strcmp(s.name, button->szName) == 0; });
    // Null for a switch and for a button past the seventh, which then go through the press without
    // a down picture.
    const HBITMAP down = hit < SETTINGS_BUTTON_MAX && !bSwitch ? m_hBtnDnBmp[hit] : nullptr;
    ShowPress(*this, m_bReleasing, button->rc, [&](bool bDown) {
      // A switch skips the down step. On the up step its area returns to the plain page, and
      // DrawSwitch paints the new state when the command runs.
      if (bDown && bSwitch) return;
      m_back.Erase(*this, button->rc);
      if (bDown && down) DrawTransBmp(m_dcMem, nullptr, down, button->rc.left, button->rc.top, kImageLevel);
    });
  }
  // The release is run from within the press, so the command does not wait for the finger to lift.
  CCeBasicDlg::OnLButtonUp(nFlags, pt);
  CommitPressedButton(*this, TakeReleasedButton(buttons));
}

// ---------------------------------------------------------------- commands

void CGeneralSettings::OnBtnBack() { OnBtnHome(); }

void CGeneralSettings::OnBtnTimeSet() { RunTimeSetDlg(this); }

void CGeneralSettings::OnBtnReset() {
  // From the settings file whatever document the shell loaded last.
  BuildSkinRecord(g_pResetSkin);
  CReSetDlg reset(this);
  reset.DoModal();
}
