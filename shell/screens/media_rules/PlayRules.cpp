/*
 * Holds the now-playing page's calculations: play states to tips, times to bar pixels and back,
 * and the collecting of remote-control digits. Only CRemoteDigits keeps state; the other functions
 * depend on their arguments alone.
 */
#include "PlayRules.h"

#include <algorithm>

const char* const kPlayTextKeys[PLAY_TEXT_COUNT] = {"last", "next", "stop", "play", "pause", "rewind", "forward"};

namespace {

constexpr BYTE kUnknown = 0xA5;
constexpr int kFirstRewind = 11, kFirstForward = 16, kSpeeds = 5;

}  // namespace

PlayStateTip TipOfPlayState(int state) {
  switch (state) {
    case PLAY_STATE_STOPPED: return {PLAY_TEXT_STOP, 0};
    case PLAY_STATE_PLAYING: return {PLAY_TEXT_PLAY, 0};
    case PLAY_STATE_PAUSED: return {PLAY_TEXT_PAUSE, 0};
    default: break;
  }
  // The speed doubles with each state: 11 gives 2, 12 gives 4, and 15 gives 2 << 4 = 32. Forward
  // runs the same way from 16 to 20.
  if (state >= kFirstRewind && state < kFirstRewind + kSpeeds) return {PLAY_TEXT_REWIND, 2 << (state - kFirstRewind)};
  if (state >= kFirstForward && state < kFirstForward + kSpeeds)
    return {PLAY_TEXT_FORWARD, 2 << (state - kFirstForward)};
  return {PLAY_TEXT_NONE, 0};
}

BOOL IsTotalTimeKnown(BYTE hours, BYTE minutes, BYTE seconds) {
  if (hours == kUnknown) return FALSE;
  if (minutes == kUnknown && seconds == kUnknown) return FALSE;
  if (minutes >= 54 && seconds >= 54) return FALSE;
  return hours * 3600 + minutes * 60 + seconds >= 1;
}

int ProgressFillWidth(int seconds, int totalSeconds) {
  if (totalSeconds <= 0) return 0;
  const int t = std::clamp(seconds, 0, totalSeconds);
  // Half the time fills half the bar: 90 of 180 seconds gives 355 pixels.
  return static_cast<int>(static_cast<float>(t) * PROGRESS_WIDTH / static_cast<float>(totalSeconds));
}

int SeekPositionAt(int x, int totalSeconds) {
  // The factor is 1/710, the inverse of PROGRESS_WIDTH, so the two must change together.
  return static_cast<int>(static_cast<float>(x - PROGRESS_LEFT) * static_cast<float>(totalSeconds) * 0.0014084507f);
}

BOOL CRemoteDigits::Append(UINT digit) {
  if (digit > 9 || m_nCount == 7) return FALSE;
  ++m_nCount;
  m_nValue = m_nValue * 10 + static_cast<int>(digit);
  // A leading zero leaves the value at 0 and is dropped, so it takes none of the seven places.
  if (m_nValue != 0) return TRUE;
  Clear();
  return FALSE;
}

void CRemoteDigits::Clear() {
  m_nCount = 0;
  m_nValue = 0;
}

BOOL CRemoteDigits::KeepFor(int track, int totalTracks, int shownTrack) const {
  return m_nValue != track && m_nValue <= totalTracks && shownTrack == track;
}
