/*
 * Keeps a bit for each timer id from 0 to 63 beside the window's timers, so a tick counts only
 * while its bit is set.
 */
#include "HoldTimers.h"

void CHoldTimers::Start(UINT_PTR id, UINT ms) {
  if (id >= kIds) return;
  m_running.set(id);
  m_owner.SetTimer(id, ms);
}

BOOL CHoldTimers::Expired(UINT_PTR id) {
  if (!Running(id)) return FALSE;
  Stop(id);
  return TRUE;
}

void CHoldTimers::Stop(UINT_PTR id) {
  if (!Running(id)) return;
  m_running.reset(id);
  m_owner.KillTimer(id);
}

void CHoldTimers::StopAll() {
  for (UINT_PTR id = 0; id < kIds; ++id) Stop(id);
}

// The range check comes first: bitset::test throws for an id of 64 or more.
BOOL CHoldTimers::Running(UINT_PTR id) const { return id < kIds && m_running.test(id); }
