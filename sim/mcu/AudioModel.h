// The MCU's audio processor and the settings it keeps: the 28-byte settings block (volume, tone,
// balance, fader, equaliser preset, loudness, key beep, the general switches), mute, and whether
// the audio page is open.
#pragma once

#include "ControlWords.h"
#include "McuFrames.h"

#include <array>
#include <cstdint>
#include <string>

namespace mcusim {

class AudioModel {
public:
  AudioModel() { Reset(); }

  int Volume() const { return m_block[kVolume]; }
  bool KeyBeep() const { return m_block[kKeyBeep] != 0; }
  bool Loudness() const { return m_block[kLoudness] != 0; }
  bool Muted() const { return m_mute; }

  Frame SettingsBlock() const;
  Frame VolumeFrame() const;
  Frame MuteFrame() const;
  Frame LoudnessFrame() const;

  // A key of the audio and settings source: {11, key, value}.
  void OnKey(const Bytes& data, Frames& out);
  void ToggleMute(Frames& out);
  void StepVolume(int delta, Frames& out);
  // The key that opens the audio page: the MCU answers with its own audio key once, until the
  // page is left or another mode is entered, since the page itself sends the key when it shows.
  void OnAudioPageKey(Frames& out);
  void OnAudioPageLeft() { m_pageOpen = false; }
  bool PageOpen() const { return m_pageOpen; }
  void OnModeEntered(int mode);

  // volume, mute, loudness, settings, audio ...
  bool OnControl(Control& c);

private:
  static constexpr size_t kBalance = 9, kFader = 10, kPreset = 11, kToneB = 12, kToneA = 13, kVolume = 14,
                          kKeyBeep = 15, kLoudness = 16, kSwitch2 = 20, kSwitch3 = 21, kClock = 22, kSwitch1 = 27;

  void Reset();
  void SetPreset(int preset, Frames& out);
  Frame ToneReport() const;

  std::array<uint8_t, 28> m_block{};
  uint8_t m_ownToneA = 7, m_ownToneB = 7;  // the tone set by hand, which preset 0 brings back
  bool m_mute = false;
  bool m_pageOpen = false;
};

}  // namespace mcusim
