// The commands of the link as the MCU sees them, and the builders of their data: words and
// double words high byte first, texts as a count byte and UTF-16 high byte first.
#pragma once

#include "McuFrames.h"

#include <cstdint>
#include <string>

namespace mcusim {

// Commands from the shell.
namespace shell {
inline constexpr uint8_t kStart = 0x01, kPhone = 0x02, kNaviVoice = 0x03, kPowerOff = 0x04, kBeep = 0x05,
                         kAudioExit = 0x06, kTime = 0x07, kNaviCard = 0x08, kNoSignal = 0x09, kDiscLoading = 0x0A,
                         kDisc = 0x0B, kTouch = 0x0E, kNaviClosed = 0x11, kPlayPage = 0x12, kMode = 0x20,
                         kTvTouch = 0x40, kKey = 0x41;
}

// Commands to the shell.
namespace mcu {
inline constexpr uint8_t kStatus = 0x00, kPower = 0x03, kVideoSignal = 0x06, kPhoneEcho = 0x08, kBacklight = 0x09,
                         kMode = 0x10, kAudioKey = 0x20, kReverse = 0x21, kTimeQuery = 0x22, kVolume = 0x40,
                         kMediaState = 0x41, kRadio = 0x42, kIpod = 0x43, kAudio = 0x44, kWheel = 0x45, kMedia = 0x49;
// The radio's frequency while tuning goes to the radio screen alone on the media-state command
// with {0x81, 0, frequency}.
inline constexpr uint8_t kRadioFastPath = kMediaState;
}  // namespace mcu

// Sources of the shell's key frames.
namespace source {
inline constexpr uint8_t kSystem = 1, kRadio = 2, kMedia = 6, kIpod = 7, kAudio = 11, kWheel = 16;
}

// The devices of the media-state command.
namespace device {
inline constexpr uint8_t kDisc = 0, kUsb = 1, kSd = 2, kIpod = 3;
}

// The longest data part a frame to the shell may carry (LEN at most 203).
inline constexpr size_t kMaxData = 201;

inline uint8_t Hi(int v) { return static_cast<uint8_t>(v >> 8); }
inline uint8_t Lo(int v) { return static_cast<uint8_t>(v); }

inline void PutWord(Bytes& out, int v) {
  out.push_back(Hi(v));
  out.push_back(Lo(v));
}
inline void PutDword(Bytes& out, uint32_t v) {
  PutWord(out, static_cast<int>(v >> 16));
  PutWord(out, static_cast<int>(v & 0xFFFF));
}

// UTF-8 as UTF-16; bytes that are no UTF-8 become U+FFFD.
std::u16string Utf16(const std::string& utf8);

// Appends a count byte and the text, cut to whole characters so that the frame's data stay within
// kMaxData and the text within maxChars characters.
void PutText(Bytes& out, const std::string& utf8, size_t maxChars = 127);

}  // namespace mcusim
