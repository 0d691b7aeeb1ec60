/*
 * Draws the shared menu bar and turns a touch on it into a press. A screen calls PaintBtMenuBar
 * once the rest of its fixed picture is drawn; later HitBtMenuButton finds the touched entry and
 * PressBtMenuButton shows it down and up. The entry's bPressed marks it until the screen picks it
 * up through FirstPressedBtMenuButton, as CKestromDlg::ExeBtnCmd does before it clears the mark
 * and posts the command.
 */
#include "BtMenuBar.h"

#include <common.h>
#include "BtSkin.h"
#include "ButtonPress.h"
#include "PhoneLayout.h"
#include "ScreenSwitch.h"
#include "skin/BackgroundCopy.h"

#include <cstring>

HBITMAP g_ahMenuBmp[BT_MENU_MAX_BUTTONS][2] = {};
HBITMAP g_hMenubarBmp = nullptr;

namespace {

constexpr DWORD kPressShowMs = 50;

bool IsOwnEntry(const SkinButton& button, const char* ownEntry) { return std::strcmp(button.szName, ownEntry) == 0; }

}  // namespace

BYTE ScreenOfMenuCommand(UINT nID) {
  switch (nID) {
    case IDC_BT_MENU_PHONEBOOK: return KESTROM_SCREEN_PHONEBOOK;
    case IDC_BT_MENU_HISTORY: return KESTROM_SCREEN_HISTORY;
    case IDC_BT_MENU_MUSIC: return KESTROM_SCREEN_MUSIC;
    case IDC_BT_MENU_SETTING: return KESTROM_SCREEN_SETTINGS;
  }
  // The dial pad's own command and unknown ids end here.
  return KESTROM_SCREEN_NONE;
}

// Zero without a skin, so the loops below never reach BtMenuButtonAt, which needs g_pBtSkin.
int BtMenuButtonCount() { return g_pBtSkin ? static_cast<int>(g_pBtSkin->m_lstBt.GetSize()) : 0; }

SkinButton& BtMenuButtonAt(int i) { return *SkinButtonAt(g_pBtSkin->m_lstBt, i); }

void DrawBtMenuButton(CDC& imageDc, int i, BOOL bDown) {
  const SkinButton& button = BtMenuButtonAt(i);
  // The list index is also the image index; an entry whose image is null is left out.
  if (HBITMAP image = g_ahMenuBmp[i][bDown ? 1 : 0])
    DrawTransBmp(imageDc, nullptr, image, button.rc.left, button.rc.top, 255);
}

void PaintBtMenuBar(CCeBasicDlg& screen, CDC& clean, const char* ownEntry) {
  DrawTransBmp(screen.MemDC(), nullptr, g_hMenubarBmp, kestrom::kMenubarAt.x, kestrom::kMenubarAt.y, 255);
  // Kept after the bar and before the entries: erasing an entry then brings back the bar behind
  // it, not an old button picture.
  KeepInBackground(screen, clean, kestrom::kScreenRect);
  DrawBtMenuButtons(screen.MemDC(), ownEntry);
  CClientDC windowDc(&screen);
  screen.DrawTitleBar(&screen.MemDC(), &windowDc);
}

void RedrawBtMenuButton(CCeBasicDlg& screen, CDC& clean, int i, BOOL bPressPending) {
  const SkinButton& button = BtMenuButtonAt(i);
  EraseFromBackground(screen, clean, button.rc);
  DrawBtMenuButton(screen.MemDC(), i, button.bPressed && !bPressPending);
}

void PressBtMenuButton(CCeBasicDlg& screen, CDC& clean, int i, BOOL& bPressPending) {
  SkinButton& button = BtMenuButtonAt(i);
  // The drawing reads bPressPending through the reference each time, so the same code shows the
  // entry down at first and up once the press is pending.
  ShowPress(button, kPressShowMs, bPressPending, [&] {
    RedrawBtMenuButton(screen, clean, i, bPressPending);
    screen.UpdateRect(&button.rc);
  });
}

void DrawBtMenuButtons(CDC& imageDc, const char* ownEntry) {
  for (int i = 0; i < BtMenuButtonCount(); ++i) {
    const SkinButton& button = BtMenuButtonAt(i);
    DrawBtMenuButton(imageDc, i, IsOwnEntry(button, ownEntry) || button.bPressed);
  }
}

int HitBtMenuButton(CPoint pt, const char* ownEntry) {
  for (int i = 0; i < BtMenuButtonCount(); ++i) {
    const SkinButton& button = BtMenuButtonAt(i);
    if (!IsOwnEntry(button, ownEntry) && !button.bPressed && PtInRect(&button.rc, pt)) return i;
  }
  return -1;
}

SkinButton* FirstPressedBtMenuButton() {
  for (int i = 0; i < BtMenuButtonCount(); ++i)
    if (BtMenuButtonAt(i).bPressed) return &BtMenuButtonAt(i);
  return nullptr;
}
