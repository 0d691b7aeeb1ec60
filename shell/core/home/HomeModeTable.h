// What entering each of the MCU's modes 1..43 means to the main window: the report back to the
// MCU, what is shown or started, and whether the launcher highlights the mode's icon.
#pragma once

enum class ModeReport : unsigned char {
  None,   // the number is ignored: nothing is sent and the mode is not entered
  First,  // MCU command 0x20 with the mode, before what the mode shows
  Last,   // the same, after it
  Disc,   // MCU command 0x0B without data, before what the mode shows
};

enum class ModeTarget : unsigned char {
  Nothing,     // only the report: the MCU acts on its own
  Home,        // the launcher
  Navigation,  // the navigation program
  Phone,       // the phone program's main screen
  BtMusic,     // the phone program's music screen
  TileGame,    // Lumora
  Chess,       // Pavlen
  Cd,          // the CD screen, with the phone program hidden first
  MediaList,   // the disc's media list (CHomeDlg::ShowModeScreen): the media browser of the
               // source entered, which decides the mode itself and ends the switch
  Screen,      // a screen of the shell (CHomeDlg::ShowModeScreen)
};

struct ModeEntry {
  ModeReport report;
  ModeTarget target;
  bool entersMode;  // m_nMode := mode; the DVD mode decides that itself
  bool highlight;   // m_nHighlightMode := mode
  bool onlyOnce;    // while it is the current mode, entering it again stops after the report
  // Builds the skin record the mode's screen reads, while its slot is empty; the only-once
  // modes build it before they stop.
  void (*buildSkin)() = nullptr;
};

// The entry of a mode; NULL for a number without a case (outside 1..43, or 14, 17, 29, 30, 38, 39).
const ModeEntry* FindModeEntry(int mode);
