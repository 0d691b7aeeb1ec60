// What the shared skin code asks of the program it runs in. Each program installs its host as it
// starts, before its first skinned screen: the shell's sends keys, touches and beeps to the MCU
// and reads the MCU's settings; the phone program's sends the shell its records instead.
#pragma once

#include "win/types.h"

// How the shared code's output differs between the programs; fixed for a program's life.
struct SkinProgramForm {
  BOOL bAllFonts;          // all five shared fonts; otherwise only the title and name fonts
  BOOL bEllipsis;          // a left-aligned text too long for its box ends in "..."; otherwise it is cut
  BOOL bTraceStringSaves;  // SaveIniString traces its result as SaveIniInt does
};

class CSkinHost {
public:
  virtual ~CSkinHost() = default;

  // The key beep of a button or a touch, under the program's key-beep setting.
  virtual void Beep() = 0;
  // The home key.
  virtual void SendHomeKey() = 0;
  // A touch passed on to the MCU's video picture; a press has been beeped already.
  virtual void SendTouchPoint(BOOL bUp, int x, int y) = 0;
  // A tap on a title bar's volume indicator.
  virtual void SendVolumeKey() = 0;
  // A press on a skinned screen (not the AV input's).
  virtual void AnnounceTouch() = 0;
  // Whether title bars show the clock when they are built.
  virtual BOOL TitleClockShown() const = 0;

  // Once, as the program's first skinned screen sets itself up, before the shared fonts exist.
  virtual void PrepareFirstScreen() = 0;
  // A skinned screen is being destroyed.
  virtual void ScreenEnded(const char* pszName) = 0;

  virtual const SkinProgramForm& Form() const = 0;
};

// The program's host; NULL puts back the stand-in that sends nothing and has the shell's form.
void InstallSkinHost(CSkinHost* pHost);
CSkinHost& SkinHost();
