// The pseudo-random generator the board is dealt from. It keeps the device C library's 15-bit
// range (0..32767), which the deal's index arithmetic was written for: a 31-bit generator
// would overflow it.
#pragma once

#include <cstdint>

class CLumoraRandom {
public:
  void Seed(uint32_t seed) { m_state = seed; }
  int Next() {
    m_state = m_state * 214013u + 2531011u;
    return static_cast<int>((m_state >> 16) & 0x7FFF);
  }

private:
  uint32_t m_state = 1;
};
