// Steering-wheel key learning: which wheel key stands for which function. A wheel key is a number
// (the step its resistor ladder reads as); `mcusim ctl wheel press K` is a driver pressing it.
#pragma once

#include "ControlWords.h"
#include "McuFrames.h"

#include <map>
#include <string>

namespace mcusim {

class WheelModel {
public:
  // Function codes that do something outside learning.
  static constexpr int kVolumeUp = 10, kVolumeDown = 3, kMute = 1, kHome = 18;

  // A key of the wheel source: {16, 0x0B} start, {16, 0x0C} stop, {16, function} pick.
  void OnKey(const Bytes& data, Frames& out);
  // The wheel screen reports its mode: it gets the learned functions and a blank tip.
  void OnScreenShown(Frames& out) const;
  // A wheel key pressed; outside learning, the function it stands for (0 none).
  int Press(int key, Frames& out);

  // wheel press K, wheel clear CODE, wheel state; sets *function for a press outside learning
  bool OnControl(Control& c, int* function);

private:
  Frame List() const;
  void Forget(int function, Frames& out);

  std::map<int, int> m_keyOf;  // function code -> wheel key
  bool m_learning = false;
  int m_picked = 0;      // function code being learned, 0 none
  int m_firstPress = 0;  // the wheel key pressed once for it, 0 none
};

}  // namespace mcusim
