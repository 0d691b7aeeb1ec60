// The now-playing page's rules that hold apart from any window: which total times count, how the
// progress bar and a seek follow the time, the texts of the play states, and the track digits
// typed on the remote control.
#pragma once

#include <windows.h>

#define PROGRESS_LEFT 50
#define PROGRESS_WIDTH 710

// The texts of the now-playing page, language section "dvdman".
enum PlayText {
  PLAY_TEXT_LAST,
  PLAY_TEXT_NEXT,
  PLAY_TEXT_STOP,
  PLAY_TEXT_PLAY,
  PLAY_TEXT_PAUSE,
  PLAY_TEXT_REWIND,
  PLAY_TEXT_FORWARD,
  PLAY_TEXT_COUNT,
  PLAY_TEXT_NONE = PLAY_TEXT_COUNT
};
extern const char* const kPlayTextKeys[PLAY_TEXT_COUNT];

// The media module's play states.
#define PLAY_STATE_STOPPED 0
#define PLAY_STATE_PLAYING 2
#define PLAY_STATE_PAUSED 8
#define PLAY_STATE_UNKNOWN 255

// What the tip area says for a play state: a text, and for winding its speed (2..32, else 0).
struct PlayStateTip {
  PlayText text;
  int nSpeed;
};
PlayStateTip TipOfPlayState(int state);

// A total time of the track report counts unless it says "not known": hours 0xA5, minutes and
// seconds both 0xA5, minutes and seconds both 54 or more, or less than a second.
BOOL IsTotalTimeKnown(BYTE hours, BYTE minutes, BYTE seconds);

// The bar's fill for t seconds of a total: none without a total, never past the bar's end.
int ProgressFillWidth(int seconds, int totalSeconds);
// The position a touch at x chooses on the bar (not clamped: the caller checks x).
int SeekPositionAt(int x, int totalSeconds);

// Remote-control digits typed while a track plays, shown until the track report settles them.
class CRemoteDigits {
public:
  // Appends a digit (0..9; anything else and an eighth digit are ignored). FALSE when nothing is
  // to be drawn: the digits then read 0 and are cleared, or the digit was ignored.
  BOOL Append(UINT digit);
  int Value() const { return m_nValue; }
  BOOL Empty() const { return m_nCount == 0; }
  void Clear();
  // Whether the digits stay shown on a track report: they name another track than the one
  // playing, within the disc, and the track shown has not changed.
  BOOL KeepFor(int track, int totalTracks, int shownTrack) const;

private:
  int m_nCount = 0;  // at most 7 digits
  int m_nValue = 0;
};
