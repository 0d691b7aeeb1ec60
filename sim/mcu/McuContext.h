// What every part of the simulated MCU shares: its clock, the mode it and the shell are in, and
// the source whose sound plays.
#pragma once

#include <cstdint>
#include <limits>

namespace mcusim {

inline constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

// Source modes.
namespace mode {
inline constexpr int kHome = 1, kRadio = 2, kAvIn = 5, kDisc = 6, kIpodPlay = 7, kIpodList = 8, kSettings = 11,
                     kWheel = 16, kUsb = 26, kSd = 27, kAudio = 32, kTv = 37, kMediaList = 42, kCd = 43;
}

struct McuContext {
  int64_t now = 0;  // milliseconds on the MCU's own clock
  int mode = mode::kHome;
  int source = 0;  // the mode of the source that plays: radio, disc, USB, SD, iPod; 0 none
};

// A moment at which a model has something to do; kNever while nothing is due.
class Deadline {
public:
  void At(int64_t when) { m_at = when; }
  void Clear() { m_at = kNever; }
  bool Armed() const { return m_at != kNever; }
  bool Due(int64_t now) const { return m_at <= now; }
  int64_t When() const { return m_at; }

private:
  int64_t m_at = kNever;
};

}  // namespace mcusim
