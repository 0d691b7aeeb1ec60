// The media tests' one view of what the CD screen and the media browser own beside their pixels
// and frames: the now-playing page and the number pad they make, show and destroy (the screens'
// fields are their own).
#pragma once

#include "shell/screens/media/CdDlg.h"
#include "shell/screens/media/UsbDlg.h"

namespace media_test {

// Screen: CCdDlg or CUSBDlg.
template <class Screen>
class PageOwnerProbe {
public:
  explicit PageOwnerProbe(const Screen& screen) : m_screen(screen) {}

  CDvdPlayDlg* PlayDlg() const { return m_screen.m_pPlayDlg; }
  CDvdManNumDlg* NumDlg() const { return m_screen.m_pNumDlg; }

private:
  const Screen& m_screen;
};

}  // namespace media_test
