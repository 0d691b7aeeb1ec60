// The layer's critical section as an object of its owner: initialised with it, deleted with it.
// Sections are recursive for the owning thread.
#pragma once

#include <windows.h>
#include "Src/PAL/Win/include/GKal.h"

#include <cstdint>

class GPBCritSect {
public:
  GPBCritSect() { GInitCritSect(&m_cs); }
  ~GPBCritSect() { GDeleteCritSect(&m_cs); }
  GPBCritSect(const GPBCritSect&) = delete;
  GPBCritSect& operator=(const GPBCritSect&) = delete;

  void Enter(const char* pszFile, uint32_t u4Line) { GEnterCritSectI(&m_cs, pszFile, u4Line); }
  void Leave() { GLeaveCritSect(&m_cs); }

private:
  CRITICAL_SECTION m_cs;  // the platform's record; the layer only gets its address
};

class GPBLockGuard {
public:
  GPBLockGuard(GPBCritSect& cs, const char* pszFile, uint32_t u4Line) : m_cs(cs) { m_cs.Enter(pszFile, u4Line); }
  ~GPBLockGuard() { m_cs.Leave(); }
  GPBLockGuard(const GPBLockGuard&) = delete;
  GPBLockGuard& operator=(const GPBLockGuard&) = delete;

private:
  GPBCritSect& m_cs;
};

#define PB_LOCK(cs) GPBLockGuard pbLockGuard(cs, __FILE__, __LINE__)
