// The one-shot timers by which a screen tells a hold from a tap: each runs from a press and
// fires once, unless the release or the leave message comes first.
#pragma once

#include <afxwin.h>

#include <bitset>

class CHoldTimers {
public:
  explicit CHoldTimers(CWnd& owner) : m_owner(owner) {}

  void Start(UINT_PTR id, UINT ms);
  // From the owner's OnTimer: TRUE when id is a hold that was running; it is stopped, so it
  // fires once. A tick that slipped in after a stop counts for nothing.
  BOOL Expired(UINT_PTR id);
  void Stop(UINT_PTR id);
  // The release, or the leave message: a hold must never fire for a screen that has gone.
  void StopAll();
  BOOL Running(UINT_PTR id) const;

private:
  static constexpr size_t kIds = 64;

  CWnd& m_owner;
  std::bitset<kIds> m_running;
};
