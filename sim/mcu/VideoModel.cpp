/*
 * Holds a picture flag for the TV tuner and one for the AV input, and tells the shell of a flag
 * when its mode is entered or a control command sets it. Touch points from the shell are kept as
 * text, the last one only, for the state command to read back.
 */
#include "VideoModel.h"

#include "McuContext.h"
#include "McuWire.h"

namespace mcusim {

Frame VideoModel::SignalFrame(bool tv) const {
  const bool signal = tv ? m_tvSignal : m_avinSignal;
  // The second byte is inverted: 0 means a picture is there, 1 that there is none.
  return Frame{mcu::kVideoSignal, {static_cast<uint8_t>(tv ? 0x81 : 0x80), static_cast<uint8_t>(!signal)}};
}

void VideoModel::OnModeEntered(int mode, Frames& out) const {
  if (mode == mode::kTv || mode == mode::kAvIn) out.push_back(SignalFrame(mode == mode::kTv));
}

void VideoModel::OnTouch(const Bytes& data) {
  if (data.size() < 5) return;
  // Coordinates come high byte first: 0x01, 0x2C is 1 * 256 + 44 = 300.
  m_lastTouch = std::to_string(data[0] << 8 | data[1]) + "," + std::to_string(data[2] << 8 | data[3]) +
                (data[4] ? " down" : " up");
}

void VideoModel::OnTvTouch(const Bytes& data) {
  if (data.size() < 4) return;
  m_lastTouch = "tv " + std::to_string(data[0] << 8 | data[1]) + "," + std::to_string(data[2] << 8 | data[3]);
}

bool VideoModel::OnControl(Control& c, int mode) {
  if (!c.Is(0, "video")) return false;
  if (c.Is(1, "state")) {
    c.reply = std::string("ok tv ") + (m_tvSignal ? "1" : "0") + " avin " + (m_avinSignal ? "1" : "0") + " touch " +
              m_lastTouch;
    return true;
  }
  const bool named = c.Is(1, "tv") || c.Is(1, "avin");
  const auto signal = c.Flag(2);
  if (!(named || c.Is(1, "signal")) || !signal) {
    c.Fail("video takes signal|tv|avin 0|1, or state");
    return true;
  }
  // "signal" is the input of the mode shown: the TV in the TV mode, else the AV input.
  const bool tv = named ? c.Is(1, "tv") : mode == mode::kTv;
  (tv ? m_tvSignal : m_avinSignal) = *signal;
  c.out.push_back(SignalFrame(tv));
  return true;
}

}  // namespace mcusim
