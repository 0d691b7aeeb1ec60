/*
 * Turns a mode number into the row that says how the main window enters that mode.
 * CHomeDlg::SwitchMode asks FindModeEntry for the row and hands it to EnterMode, which sends the
 * report, runs the row's skin builder and then shows the target. The rows carry no mode number of
 * their own, so their order is what ties them to the modes. The table is constant and holds no
 * state; what changes on an entry is the main window's own members and the skin records.
 */
#include "HomeModeTable.h"

#include "shell/core/base/skin_records.h"
#include "skin/skin_doc.h"

#include <iterator>

namespace {

using enum ModeReport;
using enum ModeTarget;

// Fills the place of a number that has no case, so that the rows after it keep their index. Only
// its report is looked at: None makes FindModeEntry return null, and the remaining fields are
// never read.
constexpr ModeEntry kIgnored{None, Nothing, false, false, false};

// A row's builder is a pointer to a function without arguments, so each skin slot gets a small
// function that names it. EnterMode calls it before the only-once test, so a repeated entry runs
// it too.
void BuildRadioSkin() { BuildSkinRecord(g_pRadioSkin); }
void BuildAvinSkin() { BuildSkinRecord(g_pAvinSkin); }
void BuildAtvSkin() { BuildSkinRecord(g_pAtvSkin); }
// Modes 7 and 8 share this builder, so the record is there whichever of the two is entered first.
void BuildIpodSkin() { BuildSkinRecord(g_pIpodSkin); }
// A row has room for one builder, so the two records of mode 11 are built together.
void BuildSettingsSkins() {
  BuildSkinRecord(g_pSettingSkin);
  BuildSkinRecord(g_pResetSkin);
}
void BuildWallpaperSkin() { BuildSkinRecord(g_pWallpaperSkin); }
void BuildDateSkin() { BuildSkinRecord(g_pDateSkin); }
void BuildWheelSkin() { BuildSkinRecord(g_pWheelSkin); }
void BuildBrowserSkin() { BuildSkinRecord(g_pBrowserSkin); }
void BuildTouchTipSkin() { BuildSkinRecord(g_pTouchTipSkin); }
void BuildSysInfoSkin() { BuildSkinRecord(g_pSysInfoSkin); }

// Index: mode - 1. Columns: report, target, enters the mode, highlight, only once, skin record.
constexpr ModeEntry kModes[] = {
    {Last, Home, true, false, false},                       // 1 home
    {Last, Screen, true, true, true, BuildRadioSkin},       // 2 radio
    {First, Nothing, true, false, false},                   // 3
    {First, Phone, true, true, true},                       // 4 phone
    {First, Screen, true, true, true, BuildAvinSkin},       // 5 AV input
    {First, Nothing, true, true, false},                    // 6 disc: the media browser follows the media notifications
    {First, Screen, true, false, false, BuildIpodSkin},     // 7 iPod play page
    {First, Screen, true, false, false, BuildIpodSkin},     // 8 iPod list page
    {First, Nothing, true, false, false},                   // 9
    {First, Nothing, true, false, false},                   // 10
    {Last, Screen, true, true, false, BuildSettingsSkins},  // 11 settings
    {First, Nothing, true, false, false},                   // 12
    {First, Nothing, true, false, false},                   // 13
    kIgnored,                                               // 14
    {First, Nothing, true, false, false},                   // 15
    {First, Screen, true, true, false, BuildWheelSkin},     // 16 wheel keys
    kIgnored,                                               // 17
    {First, Screen, true, false, true},                     // 18 driving warning
    {First, Nothing, true, false, false},                   // 19
    {First, Nothing, true, false, false},                   // 20
    {First, Nothing, true, false, false},                   // 21
    {First, Nothing, true, false, false},                   // 22
    {First, Nothing, true, false, false},                   // 23
    {First, BtMusic, true, true, true},                     // 24 Bluetooth music
    {Last, Navigation, true, true, false},                  // 25 navigation
    {First, Nothing, true, true, false},                    // 26 USB media
    {First, Nothing, true, true, false},                    // 27 SD media
    {First, Screen, true, true, false, BuildWallpaperSkin},  // 28 wallpaper
    kIgnored,                                                // 29
    kIgnored,                                                // 30
    {First, Screen, true, true, true, BuildBrowserSkin},     // 31 navigation-program browser (modal)
    {First, Screen, true, true, true},                       // 32 audio
    {First, Nothing, true, true, true},                      // 33
    {First, Screen, true, true, true, BuildDateSkin},        // 34 calendar (modal)
    {First, Screen, true, true, true, BuildTouchTipSkin},    // 35 calibration tip (modal)
    {First, Screen, true, true, true, BuildSysInfoSkin},     // 36 system information (modal)
    {First, Screen, true, true, false, BuildAtvSkin},        // 37 TV
    kIgnored,                                                // 38
    kIgnored,                                                // 39
    {First, TileGame, true, true, true},                     // 40 tile game
    {First, Chess, true, true, true},                        // 41 chess
    {Disc, MediaList, false, false, false},                  // 42 DVD: the media list
    {Disc, Cd, true, false, false},                          // 43 CD
};
// Catches a row added or left out, which would shift every later mode to its neighbour's entry.
// Two rows swapped still pass.
static_assert(std::size(kModes) == 43);

}  // namespace

// The range is checked before the index is formed: 0 and 44 give null, 43 reads index 42, and 14
// reads index 13, an ignored row, and gives null as well. The entry belongs to the static table,
// so the pointer stays valid and is not freed.
const ModeEntry* FindModeEntry(int mode) {
  if (mode < 1 || mode > static_cast<int>(std::size(kModes))) return nullptr;
  const ModeEntry& entry = kModes[mode - 1];
  return entry.report == None ? nullptr : &entry;
}
