// What the simulated vehicle MCU knows and how it answers: modes, audio, radio, vehicle state.
// It speaks only in frames (McuFrames.h); the pty, the control socket and the log are main.cpp's.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "McuFrames.h"

namespace mcusim {

class McuModel {
public:
  McuModel();

  // A frame from the shell; returns the frames to send back.
  std::vector<Frame> OnShellFrame(const Frame& frame);
  // A control command ("mode 2", "volume 25", ...); returns the frames to send and sets reply.
  std::vector<Frame> OnControl(const std::vector<std::string>& words, std::string* reply);

private:
  Frame Status() const;
  Frame EnterMode(int mode);
  Frame VolumeFrame() const;
  Frame MuteFrame() const;
  Frame SettingsFrame() const;
  Frame RadioBlock() const;
  Frame RadioFrequency() const;
  std::vector<Frame> OnKey(const Bytes& data);
  std::vector<Frame> OnSystemKey(uint8_t key);
  std::vector<Frame> OnRadioKey(uint8_t key);

  bool m_poweredOn = true;
  bool m_startAnswered = false;
  int m_mode = 1;
  int m_volume = 15;
  bool m_mute = false;
  bool m_loudness = false;
  bool m_keyBeep = true;
  bool m_reverse = false;
  bool m_backlight = true;
  int m_phoneState = 0;
  std::array<uint8_t, 28> m_settings{};
  int m_band = 0;
  int m_preset = 0;  // 1-based, 0 none
  uint16_t m_frequency = 8750;  // 10 kHz units
  std::array<uint16_t, 6> m_presets{8750, 9010, 9800, 10060, 10420, 10800};
};

}  // namespace mcusim
