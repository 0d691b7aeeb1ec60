// The TV tuner and the AV input behind the video screens: whether each carries a picture, and the
// touch points the shell passes on.
#pragma once

#include "ControlWords.h"
#include "McuFrames.h"

#include <string>

namespace mcusim {

class VideoModel {
public:
  // Entering the TV or AV-input mode: the MCU tells the screen whether its input carries a picture.
  void OnModeEntered(int mode, Frames& out) const;
  // A touch point (command 0x0E) or a scaled TV touch point (0x40).
  void OnTouch(const Bytes& data);
  void OnTvTouch(const Bytes& data);

  // Whether the TV tuner (or else the AV input) carries a picture.
  bool HasPicture(bool tv) const { return tv ? m_tvSignal : m_avinSignal; }

  // video signal|tv|avin 0|1, video state
  bool OnControl(Control& c, int mode);

private:
  Frame SignalFrame(bool tv) const;

  bool m_tvSignal = true;
  bool m_avinSignal = false;  // nothing is plugged into the AV input
  std::string m_lastTouch = "none";
};

}  // namespace mcusim
