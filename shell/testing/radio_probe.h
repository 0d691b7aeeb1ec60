// The radio tests' one view of the tuner screen's state: what they observe in it beside its
// pixels and frames, and the band it sets up (the screen's fields are its own).
#pragma once

#include "shell/screens/radio/DlgRadio.h"

namespace radio_test {

class RadioProbe {
public:
  explicit RadioProbe(CDlgRadio& radio) : m_radio(radio) {}

  int Band() const { return m_radio.m_nBand; }
  void SetBand(int band) { m_radio.m_nBand = band; }  // -1: none reported yet
  BYTE Stereo() const { return m_radio.m_bySt; }
  BYTE Local() const { return m_radio.m_byLoc; }
  BOOL Blinking() const { return m_radio.m_bBlinking; }
  // A slide armed for the next paint, the slides since the last hide, and the first paint after a
  // showing done.
  BOOL Sliding() const { return m_radio.m_bSlideIn; }
  int Slides() const { return m_radio.m_nSlideCount; }
  BOOL Ready() const { return m_radio.m_bReady; }

private:
  CDlgRadio& m_radio;
};

}  // namespace radio_test
