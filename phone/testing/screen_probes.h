// The tests' views of the phone screens' state, one small probe a screen class, for what the
// tests observe and cannot see on the screen's image alone.
#pragma once

#include "phone/screens/BtListScreen.h"
#include "phone/screens/BtSetting.h"

namespace kestrom::testing {

// A sub-screen's clean background, which it erases from before it draws.
class SubScreenProbe {
public:
  explicit SubScreenProbe(CBtSubScreen& screen) : m_screen(screen) {}
  CDC& CleanBackground() { return m_screen.m_clean.Dc(); }

private:
  CBtSubScreen& m_screen;
};

// A list screen's counters as it last drew its list.
class ListScreenProbe {
public:
  explicit ListScreenProbe(CBtListScreen& screen) : m_screen(screen) {}
  int Count() const { return m_screen.m_nCount; }
  int PageIndex() const { return m_screen.m_nPageIndex; }

private:
  CBtListScreen& m_screen;
};

// The settings screen's connect window and the unit's address it read.
class SettingProbe {
public:
  explicit SettingProbe(CBtSetting& screen) : m_screen(screen) {}
  BOOL ConnectRunning() const { return m_screen.m_bConnectRunning; }
  int ConnectCount() const { return m_screen.m_nConnectCount; }
  const WCHAR* LocalAddress() const { return m_screen.m_szLocalAddress; }

private:
  CBtSetting& m_screen;
};

}  // namespace kestrom::testing
