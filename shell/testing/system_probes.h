// The system tests' one view of each system screen's state: what they observe in it beside its
// pixels, frames and files (the screens' fields are their own).
#pragma once

#include "shell/screens/system/CeBrowserDlg.h"
#include "shell/screens/system/LoadingDlg.h"
#include "shell/screens/system/SysInfoDlg.h"
#include "shell/screens/system/TouchCaliDlg.h"
#include "shell/screens/system/WheelDlg.h"

#include <string>
#include <vector>

namespace system_test {

// The navigation-program browser: its path, its entries, the first shown and the selected one.
class BrowserProbe {
public:
  explicit BrowserProbe(const CCeBrowserDlg& browser) : m_browser(browser) {}

  std::u16string Path() const { return m_browser.m_szPath; }
  const std::vector<std::u16string>& Entries() const { return m_browser.m_arrItems; }
  int First() const { return m_browser.m_nFirst; }
  int Selected() const { return m_browser.m_nSel; }

private:
  const CCeBrowserDlg& m_browser;
};

// The touch calibration: its mode, the cross shown, and whether a point is being sampled.
class CalibrationProbe {
public:
  explicit CalibrationProbe(const CTouchCaliDlg& calibration) : m_calibration(calibration) {}

  int Mode() const { return m_calibration.m_nMode; }
  BYTE Target() const { return m_calibration.m_nTarget; }
  BOOL Sampling() const { return m_calibration.m_bSampling; }

private:
  const CTouchCaliDlg& m_calibration;
};

// The disc's loading window: the kind of its header and whether it is the active window.
class LoadingProbe {
public:
  explicit LoadingProbe(const CLoadingDlg& loading) : m_loading(loading) {}

  int Kind() const { return m_loading.m_nKind; }
  BOOL Active() const { return m_loading.m_bActive; }

private:
  const CLoadingDlg& m_loading;
};

// The system information: the code typed so far, its state, the page and the board's line.
class SysInfoProbe {
public:
  explicit SysInfoProbe(const CSysInfoDlg& info) : m_info(info) {}

  DWORD Code() const { return m_info.m_nCode; }
  BYTE Digits() const { return m_info.m_nDigits; }
  BYTE Mode() const { return m_info.m_nMode; }  // 0 code entry, 1 code error, 2 unlocked
  BYTE Page() const { return m_info.m_nPage; }
  std::u16string Description() const { return m_info.m_szDesc; }

private:
  const CSysInfoDlg& m_info;
};

// The wheel-key learning: a learning run in progress, and the slide armed for the next paint.
class WheelProbe {
public:
  explicit WheelProbe(const CWheelDlg& wheel) : m_wheel(wheel) {}

  BOOL Learning() const { return m_wheel.m_bLearning; }
  BOOL Sliding() const { return m_wheel.m_bSlideIn; }

private:
  const CWheelDlg& m_wheel;
};

}  // namespace system_test
