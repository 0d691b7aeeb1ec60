// One medium's player: stopped, playing, paused or winding at 2x..32x, the position in the
// current track on the MCU's clock (whole seconds), and the repeat and random modes that pick
// the next track.
#pragma once

#include "McuContext.h"

#include <cstdint>
#include <optional>
#include <random>

namespace mcusim {

class Playback {
public:
  // The media module's play states; 11..15 rewind and 16..20 fast forward at 2x..32x.
  static constexpr uint8_t kStopped = 0, kPlaying = 2, kPaused = 8, kRewind = 11, kForward = 16;
  enum class Repeat { kOff, kOne, kFolder, kAll };
  enum class Tick { kNone, kSecond, kEnded, kBackAtStart };

  explicit Playback(const McuContext& context) : m_context(context) {}

  uint8_t State() const { return m_state; }
  bool Stopped() const { return m_state == kStopped; }
  bool Paused() const { return m_state == kPaused; }
  bool Winding() const { return m_state >= kRewind; }
  int Elapsed() const { return m_elapsed; }
  int Length() const { return m_length; }
  Repeat RepeatMode() const { return m_repeat; }
  bool Random() const { return m_random; }

  void Start(int lengthSeconds);
  void Stop();
  void Pause();
  void Resume();
  // Play and pause in turn; a winding player plays again.
  void Toggle();
  // Each press winds one speed faster, after 32x it plays again.
  void Wind(bool forward);
  void Seek(int seconds);
  void CycleRepeat(bool withFolders);
  void ToggleRandom() { m_random = !m_random; }
  // Only the source that sounds runs; the others keep their place.
  void Hold(bool held);

  int64_t NextDue() const { return m_tick.When(); }
  // One second of play (or of winding) has passed.
  Tick OnDue();

  // The track after (or before) `current` of `count`: the same one again when it repeats, a
  // random one in random mode; none past the end unless the list repeats or the listener asked.
  std::optional<int> Following(int current, int count, bool forward, bool byListener);

private:
  void Arm();

  const McuContext& m_context;
  uint8_t m_state = kStopped;
  int m_elapsed = 0;
  int m_length = 0;
  bool m_held = false;
  Repeat m_repeat = Repeat::kOff;
  bool m_random = false;
  Deadline m_tick;
  std::minstd_rand m_shuffle{20240601};
};

}  // namespace mcusim
