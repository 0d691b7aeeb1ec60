// The shell's own screens as the main window runs them: which screen each mode shows, and when
// each screen is made, shown, hidden and destroyed. A screen hides itself on the leave message
// that the mode command broadcasts (HomeModes.cpp); the main window destroys it here, either when
// its mode is left (CloseSourceDialogs) or when the main window ends (DestroyChildDialogs).
#include "DlgRadio.h"
#include "HomeDlg.h"
#include "ModelessScreen.h"
#include "ShellModes.h"

// Each screen of the mode table's "Screen" rows joins here: the radio (2), AV input (5), iPod
// (7, 8), settings (11), wheel keys (16), warning (18), wallpaper (28), the modal browser (31),
// audio (32), the modal calendar (34), calibration tip (35) and system information (36), TV (37),
// DVD (42), CD (43). Until a screen is built, its mode is entered and reported and shows nothing.
void CHomeDlg::ShowModeScreen(int mode) {
  switch (mode) {
    case MODE_RADIO: ShowRadioScreen(); break;
    default: break;
  }
}

// Made once, on the first entry; shown and brought to the front on every later one. The first
// paint after it shows slides it in.
void CHomeDlg::ShowRadioScreen() {
  if (g_pRadioDlg) {
    g_pRadioDlg->ShowWindow(SW_SHOW);
    g_pRadioDlg->SetForegroundWindow();
  } else {
    CreateScreen(g_pRadioDlg, IDD_RADIO, this);
  }
  g_pRadioDlg->UpdateWindow();
}

void CHomeDlg::CloseSourceDialogs(int) {
  // The source screens are destroyed here as they are built, in this order: CD (unless the new
  // mode is the CD), settings, wallpaper, wheel keys, warning, DVD, AV input, TV; then, unless a
  // disc is loading (255), the disc loading window.
  HideNaviPreload(FALSE);
  CloseGames();
}

// The screens that outlive every mode change go with the main window.
void CHomeDlg::DestroyChildDialogs() { DestroyScreen(g_pRadioDlg); }
