// The MCU's side of the frame protocol: 0x55, LEN, 0x10, CMD, data, CHK.
// Written apart from the shell's codec on purpose: a peer that shared the shell's code would
// agree with the shell's mistakes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mcusim {

using Bytes = std::vector<uint8_t>;

struct Frame {
  uint8_t cmd = 0;
  Bytes data;
};
using Frames = std::vector<Frame>;

Bytes Encode(uint8_t cmd, const Bytes& data);
std::string Hex(const Bytes& bytes);
// Parses "55 02 10 01 ED" or "5502" style hex; false on a bad digit.
bool ParseHex(const std::string& text, Bytes* out);

// Collects frames from the shell; malformed input is skipped up to the next start byte.
class FrameReader {
public:
  // Calls onFrame for each checked frame, with its raw bytes for the log.
  void Feed(const uint8_t* bytes, size_t count, const std::function<void(const Frame&, const Bytes&)>& onFrame);

private:
  Bytes m_buffer;
};

}  // namespace mcusim
