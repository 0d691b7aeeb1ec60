// The phone's call news on its way from the stack's thread to the main window. In a storm of
// calls (rings, caller identifications, answers and hang-ups faster than the windows show them)
// each call would be shown, slid in, announced and sent to the car long after it ended. The
// stack's thread counts the news it posts and the main window the news it takes, so that the
// window knows what already waits behind the news in hand: news of an incoming call that a later
// end of every call replaces, and a ring that a later ring replaces, are not acted on. The call
// state machine meets every end in the state the news it did act on left it in, so it ends what
// it showed and told, and nothing else. Ends, and news of a call the unit placed, are always
// acted on.
#pragma once

#include "win/types.h"

#include <atomic>
#include <cstdint>

class GCallNews {
public:
  // Before the stack starts calling back to a new main window: no news is on its way yet.
  void Reset();
  // Stack thread: an event about to be posted, and one whose post failed.
  void Posting(uint32_t u4Event, const void* pData);
  void NotPosted(uint32_t u4Event, const void* pData);
  // Main window, for each call message it takes in order: whether news posted later replaces it.
  bool Replaced(UINT message, const void* pBlock);

private:
  std::atomic<uint32_t> m_u4EndsPosted{0};
  std::atomic<uint32_t> m_u4RingsPosted{0};
  uint32_t m_u4EndsTaken = 0;
  uint32_t m_u4RingsTaken = 0;
};
