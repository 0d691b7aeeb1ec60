/*
 * Keeps a player's position by counting one-second ticks. Start, Stop, Pause, Resume, Wind and
 * Hold change what runs and let Arm set or clear the deadline; OnDue, called once that is due,
 * moves the position by the current speed. A track's end is only reported: the state stays as it
 * was, and Following gives the index to go on with.
 */
#include "Playback.h"

#include <algorithm>

namespace mcusim {

void Playback::Arm() {
  if (m_state == kStopped || m_state == kPaused || m_held)
    m_tick.Clear();
  else
    m_tick.At(m_context.now + 1000);
}

void Playback::Start(int lengthSeconds) {
  m_length = std::max(lengthSeconds, 0);
  m_elapsed = 0;
  m_state = kPlaying;
  Arm();
}

void Playback::Stop() {
  m_state = kStopped;
  m_elapsed = 0;
  Arm();
}

void Playback::Pause() {
  if (m_state == kStopped) return;
  m_state = kPaused;
  Arm();
}

void Playback::Resume() {
  if (m_state == kStopped) return;
  m_state = kPlaying;
  Arm();
}

void Playback::Toggle() {
  if (m_state == kPlaying)
    Pause();
  else
    Resume();
}

void Playback::Wind(bool forward) {
  if (m_state == kStopped) return;
  const uint8_t first = forward ? kForward : kRewind;
  if (m_state < first || m_state > first + 4)
    m_state = first;
  else if (m_state == first + 4)
    m_state = kPlaying;
  else
    ++m_state;
  Arm();
}

void Playback::Seek(int seconds) { m_elapsed = std::clamp(seconds, 0, std::max(m_length - 1, 0)); }

void Playback::CycleRepeat(bool withFolders) {
  switch (m_repeat) {
    case Repeat::kOff: m_repeat = Repeat::kOne; break;
    case Repeat::kOne: m_repeat = withFolders ? Repeat::kFolder : Repeat::kAll; break;
    case Repeat::kFolder: m_repeat = Repeat::kAll; break;
    case Repeat::kAll: m_repeat = Repeat::kOff; break;
  }
}

void Playback::Hold(bool held) {
  if (held == m_held) return;
  m_held = held;
  Arm();
}

Playback::Tick Playback::OnDue() {
  if (!m_tick.Due(m_context.now)) return Tick::kNone;
  // Counted from the time that was due, not from now, so a late call does not shift the ticks
  // after it.
  m_tick.At(m_tick.When() + 1000);
  // Seconds moved per tick: state 18 gives 2 << 2 = 8, state 12 gives -(2 << 1) = -4.
  const int speed = m_state >= kForward  ? 2 << (m_state - kForward)
                    : m_state >= kRewind ? -(2 << (m_state - kRewind))
                                         : 1;
  m_elapsed += speed;
  if (m_elapsed >= m_length) return Tick::kEnded;
  if (m_elapsed <= 0 && speed < 0) {
    m_elapsed = 0;
    m_state = kPlaying;
    return Tick::kBackAtStart;
  }
  return Tick::kSecond;
}

std::optional<int> Playback::Following(int current, int count, bool forward, bool byListener) {
  if (count <= 0) return std::nullopt;
  if (m_repeat == Repeat::kOne && !byListener) return current;
  if (m_random && count > 1) {
    // A step of 1 to count - 1 cannot land on the current track: with 5 tracks, current 3 and step
    // 4 give 7 % 5 = 2.
    const int step = 1 + static_cast<int>(m_shuffle() % static_cast<unsigned>(count - 1));
    return (current + step) % count;
  }
  const int next = current + (forward ? 1 : -1);
  if (next >= 0 && next < count) return next;
  if (!byListener && m_repeat == Repeat::kOff) return std::nullopt;
  return (next + count) % count;
}

}  // namespace mcusim
