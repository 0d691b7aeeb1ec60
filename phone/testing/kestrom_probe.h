// The tests' one view of the phone program's main window: what they observe in it and the few
// things they set up in it directly. The window keeps its state to itself; a change to that state
// meets the tests here rather than in every test that watches it.
#pragma once

#include "phone/app/KestromDlg.h"
#include "phone/screens/BtCallRecdDlg.h"
#include "phone/screens/BtPhoneBookDlg.h"
#include "phone/screens/BtSetting.h"

#include <iterator>

namespace kestrom::testing {

class KestromProbe {
public:
  explicit KestromProbe(CKestromDlg& dlg) : m_dlg(dlg) {}

  // The worker thread that starts the stack.
  HANDLE InitThread() const { return m_dlg.m_start.m_hInitThread; }

  // The number line: the typed digits or the call's text.
  const WCHAR* Number() const { return m_dlg.m_call.m_szNumber; }
  void SetNumber(LPCWSTR text) {
    lstrcpynW(m_dlg.m_call.m_szNumber, text, static_cast<int>(std::size(m_dlg.m_call.m_szNumber)));
  }
  // An automatic answer waits for its timer.
  BOOL AutoAnswerPending() const { return m_dlg.m_call.m_bAutoAnswerPending; }
  // The call clock's seconds.
  WORD CallSeconds() const { return m_dlg.m_call.m_wCallSec; }

  // Whether the pad shows (not while the shell opens the music screen next).
  BOOL Shown() const { return m_dlg.m_paint.m_bShown; }

  // The sub-screen opened last, and whether the music screen came from the menu bar.
  BYTE CurScreen() const { return m_dlg.m_screens.m_nCurScreen; }
  void SetCurScreen(BYTE screen) { m_dlg.m_screens.m_nCurScreen = screen; }
  BOOL MusicFromMenu() const { return m_dlg.m_screens.m_bMusicFromMenu; }
  // The sub-screens the window made, NULL until opened; the reverse-camera overlay while there is one.
  CBtPhoneBookDlg* PhoneBook() const { return m_dlg.m_screens.m_pPhoneBookDlg; }
  CBtCallRecdDlg* CallHistory() const { return m_dlg.m_screens.m_pCallRecdDlg; }
  CBtSetting* Settings() const { return static_cast<CBtSetting*>(m_dlg.m_screens.m_pSettingDlg); }
  CBacksightDlg* Overlay() const { return m_dlg.m_screens.m_pBacksightDlg.get(); }

private:
  CKestromDlg& m_dlg;
};

}  // namespace kestrom::testing
