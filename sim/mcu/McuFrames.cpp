/*
 * Builds and takes apart the frames exchanged with the shell, and converts bytes to and from hex
 * text. LEN counts the 0x10, the command and the data, and the bytes from LEN through the checksum
 * add up to 0 modulo 256.
 */
#include "McuFrames.h"

#include <cctype>
#include <cstdio>

namespace mcusim {

// One byte holds data.size() + 2, so data may have at most 253 bytes. Command 1 without data sums
// to 02 + 10 + 01 = 13 hex, and its negative gives the checksum ED.
Bytes Encode(uint8_t cmd, const Bytes& data) {
  Bytes frame;
  frame.reserve(data.size() + 5);
  for (uint8_t b : {uint8_t{0x55}, static_cast<uint8_t>(data.size() + 2), uint8_t{0x10}, cmd}) frame.push_back(b);
  for (uint8_t b : data) frame.push_back(b);
  unsigned sum = 0;
  for (size_t i = 1; i < frame.size(); ++i) sum += frame[i];
  frame.push_back(static_cast<uint8_t>(-sum));
  return frame;
}

std::string Hex(const Bytes& bytes) {
  std::string text;
  char two[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(two, sizeof two, i ? " %02X" : "%02X", bytes[i]);
    text += two;
  }
  return text;
}

// Digits pair up across separators, so "5 5" is the byte 55. Bytes are appended to out, and only
// once the whole text has passed.
bool ParseHex(const std::string& text, Bytes* out) {
  std::string digits;
  for (char c : text) {
    if (std::isxdigit(static_cast<unsigned char>(c)))
      digits += c;
    else if (!std::isspace(static_cast<unsigned char>(c)) && c != ',')
      return false;
  }
  if (digits.size() % 2) return false;
  for (size_t i = 0; i < digits.size(); i += 2)
    out->push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return true;
}

void FrameReader::Feed(const uint8_t* bytes, size_t count,
                       const std::function<void(const Frame&, const Bytes&)>& onFrame) {
  m_buffer.insert(m_buffer.end(), bytes, bytes + count);
  for (;;) {
    size_t start = 0;
    while (start < m_buffer.size() && m_buffer[start] != 0x55) ++start;
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<long>(start));
    if (m_buffer.size() < 2) return;
    const size_t len = m_buffer[1];
    if (len < 2) {
      m_buffer.erase(m_buffer.begin());
      continue;
    }
    // LEN leaves out the start byte, itself and the checksum, hence the 3. An incomplete frame
    // waits in the buffer for the next call.
    if (m_buffer.size() < len + 3) return;
    unsigned sum = 0;
    for (size_t i = 1; i < len + 3; ++i) sum += m_buffer[i];
    if ((sum & 0xFF) != 0 || m_buffer[2] != 0x10) {
      // Drops just the start byte, because a real frame may begin inside the rejected bytes.
      m_buffer.erase(m_buffer.begin());
      continue;
    }
    Bytes raw(m_buffer.begin(), m_buffer.begin() + static_cast<long>(len + 3));
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<long>(len + 3));
    onFrame(Frame{raw[3], Bytes(raw.begin() + 4, raw.end() - 1)}, raw);
  }
}

}  // namespace mcusim
