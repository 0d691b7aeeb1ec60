/*
 * Keeps the audio settings in one 28-byte array that doubles as the payload of the settings frame,
 * so a stored byte is ready to send without conversion. Key frames come in through OnKey and text
 * commands through OnControl; both change the same bytes and append the frames that report a
 * change to a list the caller owns. A key's level that is too large is clamped, while a typed
 * volume out of range is refused. Mute and the open-page flag live beside the array, so the
 * settings frame does not carry them.
 */
#include "AudioModel.h"

#include "McuWire.h"

#include <algorithm>

namespace mcusim {
namespace {

// Tone A and tone B of the equaliser presets 1..4 (pop, rock, jazz, classic); 7 is flat.
constexpr uint8_t kPresetTone[5][2] = {{7, 7}, {9, 8}, {10, 9}, {8, 6}, {6, 10}};

constexpr int kMaxVolume = 40, kMaxTone = 14, kDefaultVolume = 15;

// Takes an int so that a step below zero is still negative here: volume 0 with delta -1 gives 0,
// where a byte would have wrapped to 255.
uint8_t Clamp(int v, int hi) { return static_cast<uint8_t>(std::clamp(v, 0, hi)); }

}  // namespace

// Also run by the constructor. The open-page flag is left alone, so a factory reset does not make
// an open audio page count as closed.
void AudioModel::Reset() {
  m_block.fill(0);
  m_block[0] = 0x80;
  m_block[kBalance] = m_block[kFader] = m_block[kToneA] = m_block[kToneB] = 7;
  m_block[kVolume] = kDefaultVolume;
  m_block[kKeyBeep] = 1;
  m_block[kClock] = 1;
  m_ownToneA = m_ownToneB = 7;
  m_mute = false;
}

Frame AudioModel::SettingsBlock() const { return Frame{mcu::kAudio, Bytes(m_block.begin(), m_block.end())}; }
Frame AudioModel::VolumeFrame() const { return Frame{mcu::kVolume, {0x81, 0, m_block[kVolume]}}; }
Frame AudioModel::MuteFrame() const { return Frame{mcu::kVolume, {0x80, 0, static_cast<uint8_t>(m_mute)}}; }
Frame AudioModel::LoudnessFrame() const { return Frame{mcu::kVolume, {0x85, m_block[kLoudness]}}; }

Frame AudioModel::ToneReport() const {
  return Frame{mcu::kAudio,
               {0x81, m_block[kPreset], m_block[kToneA], m_block[kToneB], m_block[kBalance], m_block[kFader],
                m_block[kLoudness]}};
}

// The preset must be 0..4, the rows of the table. Row 0 is never read, because preset 0 takes the
// hand-set tones; preset 2 sets tone A to 10 and tone B to 9.
void AudioModel::SetPreset(int preset, Frames& out) {
  m_block[kPreset] = static_cast<uint8_t>(preset);
  m_block[kToneA] = preset ? kPresetTone[preset][0] : m_ownToneA;
  m_block[kToneB] = preset ? kPresetTone[preset][1] : m_ownToneB;
  out.push_back(ToneReport());
}

void AudioModel::OnKey(const Bytes& data, Frames& out) {
  if (data.size() < 3) return;
  const int value = data[2];
  switch (data[1]) {
    case 1:  // equaliser preset
      if (value <= 4) SetPreset(value, out);
      return;
    case 2:
    case 3: {  // tone B, tone A: turning one leaves the preset for the listener's own tone
      const bool toneA = data[1] == 3;
      (toneA ? m_ownToneA : m_ownToneB) = m_block[toneA ? kToneA : kToneB] = Clamp(value, kMaxTone);
      // Under a preset, the tone that was not turned keeps the preset's value and becomes the
      // listener's own as well. With preset 2 (tones 10 and 9) and tone A turned to 12, the own
      // tones end as 12 and 9, and preset 0 later brings back that pair.
      if (m_block[kPreset] != 0) {
        m_ownToneA = m_block[kToneA];
        m_ownToneB = m_block[kToneB];
        m_block[kPreset] = 0;
        out.push_back(ToneReport());
      }
      return;
    }
    case 8:
      m_block[kVolume] = Clamp(value, kMaxVolume);
      m_mute = false;
      out.push_back(VolumeFrame());
      return;
    case 17: m_block[kBalance] = Clamp(value, kMaxTone); return;
    case 18: m_block[kFader] = Clamp(value, kMaxTone); return;
    case 9:
      m_block[kLoudness] = value != 0;
      out.push_back(LoudnessFrame());
      return;
    // These four switches break out to the shared send of the whole block at the end; the other
    // cases return after their own frames or none.
    case 10: m_block[kKeyBeep] = value != 0; break;
    case 19: m_block[kSwitch2] = value != 0; break;
    case 20: m_block[kSwitch3] = value != 0; break;
    case 26: m_block[kSwitch1] = value != 0; break;
    case 0x30:  // factory reset
      Reset();
      out.push_back(SettingsBlock());
      out.push_back(VolumeFrame());
      out.push_back(LoudnessFrame());
      return;
    default: return;
  }
  out.push_back(SettingsBlock());
}

void AudioModel::ToggleMute(Frames& out) {
  m_mute = !m_mute;
  out.push_back(MuteFrame());
}

void AudioModel::StepVolume(int delta, Frames& out) {
  m_block[kVolume] = Clamp(m_block[kVolume] + delta, kMaxVolume);
  m_mute = false;
  out.push_back(VolumeFrame());
}

void AudioModel::OnAudioPageKey(Frames& out) {
  if (m_pageOpen) return;
  m_pageOpen = true;
  out.push_back(Frame{mcu::kAudioKey, {1}});
}

void AudioModel::OnModeEntered(int mode) { m_pageOpen = mode == 32; }

bool AudioModel::OnControl(Control& c) {
  // Has to come before the number branch. With a third word, as in "volume up 2", this test fails
  // and the number branch then refuses "up".
  if (c.Is(0, "volume") && (c.Is(1, "up") || c.Is(1, "down")) && c.Count() == 2) {
    StepVolume(c.Is(1, "up") ? 1 : -1, c.out);
  } else if (c.Is(0, "volume")) {
    if (auto v = c.Int(1, 0, kMaxVolume)) {
      m_block[kVolume] = static_cast<uint8_t>(*v);
      m_mute = false;
      c.out.push_back(VolumeFrame());
    } else {
      c.Fail("volume takes a number 0..40, up or down");
    }
  } else if (c.Is(0, "mute")) {
    if (auto on = c.Flag(1)) {
      m_mute = *on;
      c.out.push_back(MuteFrame());
    } else {
      c.Fail("mute takes on or off");
    }
  } else if (c.Is(0, "loudness")) {
    if (auto on = c.Flag(1)) {
      m_block[kLoudness] = *on;
      c.out.push_back(LoudnessFrame());
    } else {
      c.Fail("loudness takes on or off");
    }
  } else if (c.Is(0, "settings")) {
    auto index = c.Int(1, 1, 27);
    auto value = c.Int(2, 0, 255);
    if (!index || !value) return c.Fail("settings takes an index 1..27 and a value 0..255");
    m_block[*index] = static_cast<uint8_t>(*value);
    c.out.push_back(SettingsBlock());
  } else if (c.Is(0, "audio") && c.Is(1, "page")) {
    // Clearing the flag first makes the command send the frame even while the page counts as open.
    m_pageOpen = false;
    OnAudioPageKey(c.out);
  } else if (c.Is(0, "audio") && c.Is(1, "state")) {
    const auto& b = m_block;
    c.reply = "ok volume " + std::to_string(b[kVolume]) + " mute " + (m_mute ? "on" : "off") + " loudness " +
              std::to_string(b[kLoudness]) + " eq " + std::to_string(b[kPreset]) + " tone " +
              std::to_string(b[kToneA]) + " " + std::to_string(b[kToneB]) + " balance " + std::to_string(b[kBalance]) +
              " fader " + std::to_string(b[kFader]) + " beep " + std::to_string(b[kKeyBeep]);
  } else {
    return false;
  }
  return true;
}

}  // namespace mcusim
