// The settings tests' one view of each settings screen's state: what they observe in it beside
// its pixels, frames and files (the screens' fields are their own).
#pragma once

#include "shell/screens/settings/DateTimeDlg.h"
#include "shell/screens/settings/GeneralSettings.h"
#include "shell/screens/settings/LogoDlg.h"
#include "shell/screens/settings/SkinDlg.h"

namespace settings_test {

// The calendar's fields: the date and time it shows.
class CalendarProbe {
public:
  explicit CalendarProbe(const CDateTimeDlg& calendar) : m_calendar(calendar) {}

  int Year() const { return m_calendar.m_nYear; }
  int Month() const { return m_calendar.m_nMonth; }
  int Day() const { return m_calendar.m_nDay; }
  int Hour() const { return m_calendar.m_nHour; }
  int Minute() const { return m_calendar.m_nMinute; }

private:
  const CDateTimeDlg& m_calendar;
};

// The settings page's switches as it last took them.
class SettingsPageProbe {
public:
  explicit SettingsPageProbe(const CGeneralSettings& page) : m_page(page) {}

  int Loudness() const { return m_page.m_byLoud; }

private:
  const CGeneralSettings& m_page;
};

// The boot-logo screen: the group shown, the logo marked and the one last written.
class LogoProbe {
public:
  explicit LogoProbe(const CLogoDlg& logo) : m_logo(logo) {}

  BYTE Group() const { return m_logo.m_nGroup; }
  int Selected() const { return m_logo.m_nSelected; }
  int Applied() const { return m_logo.m_nApplied; }

private:
  const CLogoDlg& m_logo;
};

// The wallpaper screen: the wallpaper previewed, the page and thumbnail, the loading screen.
class WallpaperProbe {
public:
  explicit WallpaperProbe(const CSkinDlg& skin) : m_skin(skin) {}

  int Wallpaper() const { return m_skin.m_nWallpaper; }
  int Page() const { return m_skin.m_nPage; }
  int Selected() const { return m_skin.m_nSelected; }
  CSkinLoading* Loading() const { return m_skin.m_pLoading; }

private:
  const CSkinDlg& m_skin;
};

}  // namespace settings_test
