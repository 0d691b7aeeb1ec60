#include "McuModel.h"

#include <ctime>
#include <map>

namespace mcusim {
namespace {

// The mode each launcher and system key asks for: the launcher keys with the modes of the
// icons they belong to in the device image's main skin (data/README.md); home is key 13.
// Keys not listed leave the mode as it is.
const std::map<uint8_t, int> kSystemKeyModes = {
    {13, 1},  {3, 6},   {7, 7},   {2, 2},   {5, 5},   {4, 4},   {1, 11},  {8, 16},  {12, 31}, {24, 24},
    {27, 27}, {28, 32}, {21, 34}, {20, 35}, {22, 28}, {25, 25}, {26, 26}, {0x26, 40}, {10, 36},
};

const uint8_t kCmdStatus = 0x00, kCmdPhoneEcho = 0x08, kCmdBacklight = 0x09, kCmdMode = 0x10, kCmdReverse = 0x21,
              kCmdPower = 0x03, kCmdVolume = 0x40, kCmdRadio = 0x42, kCmdAudio = 0x44;

uint8_t Hi(int v) { return static_cast<uint8_t>(v >> 8); }
uint8_t Lo(int v) { return static_cast<uint8_t>(v); }

bool OnOff(const std::string& word, bool* value) {
  if (word == "on") *value = true;
  else if (word == "off") *value = false;
  else return false;
  return true;
}

}  // namespace

McuModel::McuModel() {
  m_settings[0] = 0x80;
  m_settings[11] = 1;  // equaliser preset
  m_settings[15] = 1;  // key beep
  m_settings[22] = 1;  // title-bar clock
}

Frame McuModel::Status() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const int year = local.tm_year + 1900;
  Bytes d(27, 0);
  d[0] = 1;
  d[1] = Hi(year);
  d[2] = Lo(year);
  d[3] = static_cast<uint8_t>(local.tm_mon + 1);
  d[4] = static_cast<uint8_t>(local.tm_mday);
  d[5] = static_cast<uint8_t>(local.tm_hour);
  d[6] = static_cast<uint8_t>(local.tm_min);
  d[7] = static_cast<uint8_t>(local.tm_sec);
  d[9] = static_cast<uint8_t>(m_volume);
  d[11] = m_keyBeep;
  d[12] = 1, d[13] = 2, d[14] = 0, d[15] = 7;  // MCU version
  d[16] = 2, d[17] = 1, d[18] = 0, d[19] = 3;  // disc loader version
  d[21] = m_loudness;
  d[22] = 4;                                  // iPod interface version
  d[25] = 0x10, d[26] = 0x01;                  // TFT version, low byte first
  return Frame{kCmdStatus, d};
}

Frame McuModel::EnterMode(int mode) {
  m_mode = mode;
  return Frame{kCmdMode, {static_cast<uint8_t>(mode)}};
}

Frame McuModel::VolumeFrame() const { return Frame{kCmdVolume, {0x81, 0, static_cast<uint8_t>(m_volume)}}; }
Frame McuModel::MuteFrame() const { return Frame{kCmdVolume, {0x80, 0, static_cast<uint8_t>(m_mute)}}; }

Frame McuModel::SettingsFrame() const {
  Bytes d(m_settings.begin(), m_settings.end());
  d[14] = static_cast<uint8_t>(m_volume);
  d[15] = m_keyBeep;
  d[16] = m_loudness;
  return Frame{kCmdAudio, d};
}

Frame McuModel::RadioBlock() const {
  Bytes d{0x80, static_cast<uint8_t>(m_preset), static_cast<uint8_t>(m_band), 0, Hi(m_frequency), Lo(m_frequency)};
  for (uint16_t f : m_presets) {
    d.push_back(Hi(f));
    d.push_back(Lo(f));
  }
  return Frame{kCmdRadio, d};
}

Frame McuModel::RadioFrequency() const {
  return Frame{kCmdRadio, {0x81, static_cast<uint8_t>(m_band), Hi(m_frequency), Lo(m_frequency)}};
}

std::vector<Frame> McuModel::OnShellFrame(const Frame& frame) {
  if (!m_poweredOn) return {};
  switch (frame.cmd) {
    case 0x01: {  // start poll: the status, then the current mode once after power-up
      std::vector<Frame> out{Status(), SettingsFrame()};
      if (!m_startAnswered) out.push_back(EnterMode(m_mode));
      m_startAnswered = true;
      return out;
    }
    case 0x02:  // phone state, echoed; a number (a blank, then its digits) is no state
      if (!frame.data.empty() && frame.data[0] == 0x20) return {};
      if (!frame.data.empty()) m_phoneState = frame.data[0];
      return {Frame{kCmdPhoneEcho, {static_cast<uint8_t>(m_phoneState)}}};
    case 0x20:  // the shell enters a mode itself
      if (!frame.data.empty()) m_mode = frame.data[0];
      return {};
    case 0x41: return OnKey(frame.data);
    default: return {};
  }
}

std::vector<Frame> McuModel::OnKey(const Bytes& data) {
  if (data.size() < 2) return {};
  if (data[0] == 1) return OnSystemKey(data[1]);
  if (data[0] == 2) return OnRadioKey(data[1]);
  if (data[0] == 11 && data.size() >= 3 && data[1] < m_settings.size()) {  // audio and settings: {11, index, value}
    m_settings[data[1]] = data[2];
    return {SettingsFrame()};
  }
  return {};
}

std::vector<Frame> McuModel::OnSystemKey(uint8_t key) {
  if (key == 0x20) {  // volume indicator: mute toggles
    m_mute = !m_mute;
    return {MuteFrame()};
  }
  auto it = kSystemKeyModes.find(key);
  if (it == kSystemKeyModes.end()) return {};
  std::vector<Frame> out{EnterMode(it->second)};
  if (it->second == 2) out.push_back(RadioBlock());
  return out;
}

std::vector<Frame> McuModel::OnRadioKey(uint8_t key) {
  static const uint16_t kStep = 10;
  if (key >= 1 && key <= 6) {
    m_preset = key;
    m_frequency = m_presets[key - 1];
  } else if (key >= 7 && key <= 12) {
    m_preset = key - 6;
    m_presets[key - 7] = m_frequency;
  } else if (key >= 13 && key <= 17) {
    m_band = key - 13;
  } else if (key == 18 || key == 19) {
    m_frequency = m_frequency > 8750 ? m_frequency - kStep : 10800;
    m_preset = 0;
  } else if (key == 20 || key == 21) {
    m_frequency = m_frequency < 10800 ? m_frequency + kStep : 8750;
    m_preset = 0;
  } else {
    return {};
  }
  return {RadioBlock()};
}

std::vector<Frame> McuModel::OnControl(const std::vector<std::string>& words, std::string* reply) {
  *reply = "ok";
  const std::string what = words.empty() ? "" : words[0];
  const std::string arg = words.size() > 1 ? words[1] : "";
  bool flag = false;
  try {
    if (what == "mode" && !arg.empty()) return {EnterMode(std::stoi(arg))};
    if (what == "volume" && !arg.empty()) {
      m_volume = std::min(40, std::max(0, std::stoi(arg)));
      m_mute = false;
      return {VolumeFrame()};
    }
    if (what == "mute" && OnOff(arg, &flag)) {
      m_mute = flag;
      return {MuteFrame()};
    }
    if (what == "loudness" && OnOff(arg, &flag)) {
      m_loudness = flag;
      return {Frame{kCmdVolume, {0x85, static_cast<uint8_t>(flag)}}};
    }
    if (what == "reverse" && OnOff(arg, &flag)) {
      m_reverse = flag;
      return {Frame{kCmdReverse, {static_cast<uint8_t>(flag)}}};
    }
    if (what == "backlight" && OnOff(arg, &flag)) {
      m_backlight = flag;
      return {Frame{kCmdBacklight, {static_cast<uint8_t>(flag)}}};
    }
    if (what == "power" && OnOff(arg, &flag)) {
      if (!flag) {
        m_poweredOn = false;
        return {Frame{kCmdPower, {0}}};
      }
      m_poweredOn = true;
      m_startAnswered = false;
      m_mode = 1;
      return {};
    }
    if (what == "radio" && arg == "freq" && words.size() > 2) {
      m_frequency = static_cast<uint16_t>(std::stoi(words[2]));
      m_preset = 0;
      return {RadioFrequency()};
    }
    if (what == "state") {
      *reply = "mode " + std::to_string(m_mode) + " volume " + std::to_string(m_volume) + " mute " +
               (m_mute ? "on" : "off") + " phone " + std::to_string(m_phoneState) + " radio " +
               std::to_string(m_frequency);
      return {};
    }
  } catch (const std::exception&) {
  }
  *reply = "error: unknown command";
  return {};
}

}  // namespace mcusim
