#include <windows.h>
#include "Src/PAL/Win/include/GKal.h"

#include <array>
#include <mutex>

namespace {

constexpr uint8_t kKindI = 1;
constexpr uint8_t kKindUII = 0;
constexpr uint32_t kFirstSlot = 1;  // slot 0 is never used: 19 timers of each kind

using TimerTable = std::array<GTimer*, GKAL_TIMER_SLOTS>;

// The tables belong to this process alone, and the timer procedure reads them too: one lock
// of the process guards them and the system timer ids that the procedure matches.
std::mutex g_KalTimersLock;
TimerTable g_KalTimersI{};
TimerTable g_KalTimersUII{};

TimerTable& TableOf(uint8_t kind) { return kind == kKindI ? g_KalTimersI : g_KalTimersUII; }

bool HoldsSystemTimer(const GTimer& timer) { return timer.u4TimerId != 0 && timer.u4TimerId != GKAL_TIMER_STOPPED; }

// Whether the record is the one registered in its slot (called with the lock held).
bool IsRegistered(const GTimer* timer) {
  return timer && timer->u4Slot < GKAL_TIMER_SLOTS && TableOf(timer->u1Kind)[timer->u4Slot] == timer;
}

// Each kind has its own procedure, since a tick carries nothing but the system's timer id.
template <uint8_t kKind>
void TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  GTimer* record = nullptr;
  uint32_t slot = 0;
  GKalProc callback = nullptr;
  void* context = nullptr;
  {
    std::lock_guard<std::mutex> guard(g_KalTimersLock);
    const TimerTable& table = TableOf(kKind);
    for (slot = kFirstSlot; slot < GKAL_TIMER_SLOTS; ++slot) {
      if (table[slot] && table[slot]->u4TimerId == id) {
        record = table[slot];
        callback = record->pfnCallback;
        context = record->pvContext;
        break;
      }
    }
  }
  // Called without the lock, so that the callback may create, stop and delete timers.
  if (record) callback(context, slot, static_cast<uint32_t>(id), record);
}

TIMERPROC ProcOf(uint8_t kind) { return kind == kKindI ? TimerProc<kKindI> : TimerProc<kKindUII>; }

// The system timer id the record holds, or 0; the record is marked stopped (lock held).
uint32_t TakeSystemTimer(GTimer& timer) {
  if (!HoldsSystemTimer(timer)) return 0;
  const uint32_t id = timer.u4TimerId;
  timer.u4TimerId = GKAL_TIMER_STOPPED;
  return id;
}

void KillSystemTimer(uint32_t id) {
  if (id) KillTimer(nullptr, id);
}

// Stops the system timer a registered record holds, if any; false for a record not registered.
bool StopRegistered(GTimer* timer) {
  uint32_t running;
  {
    std::lock_guard<std::mutex> guard(g_KalTimersLock);
    if (!IsRegistered(timer)) return false;
    running = TakeSystemTimer(*timer);
  }
  KillSystemTimer(running);
  return true;
}

// A new system timer for the record on the calling thread; a refusal is reported.
GRESULT StartSystemTimer(GTimer& timer) {
  const UINT_PTR id = SetTimer(nullptr, 0, timer.u4Period, ProcOf(timer.u1Kind));
  std::lock_guard<std::mutex> guard(g_KalTimersLock);
  timer.u4TimerId = static_cast<uint32_t>(id);
  return id ? GKAL_OK : GKAL_ERR_SYSTEM;
}

GRESULT Create(uint8_t kind, GTimer* timer, uint32_t periodMs, GKalProc callback, void* context) {
  if (!timer) return GKAL_ERR_ARGUMENT;
  *timer = GTimer{};
  std::lock_guard<std::mutex> guard(g_KalTimersLock);
  TimerTable& table = TableOf(kind);
  for (uint32_t slot = kFirstSlot; slot < GKAL_TIMER_SLOTS; ++slot) {
    if (table[slot]) continue;
    table[slot] = timer;
    timer->u1Kind = kind;
    timer->u4TimerId = 0;
    timer->pvContext = context;
    timer->u4Period = periodMs;
    timer->u4Slot = slot;
    timer->pfnCallback = callback;
    return GKAL_OK;
  }
  return GKAL_ERR_SYSTEM;
}

}  // namespace

GRESULT GCreateTimerI(GTimer* timer, uint32_t periodMs, GKalProc callback, void* context) {
  return Create(kKindI, timer, periodMs, callback, context);
}

GRESULT GCreateTimerUII(GTimer* timer, uint32_t periodMs, GKalProc callback, void* context) {
  return Create(kKindUII, timer, periodMs, callback, context);
}

// Starting a running timer starts it over: the system timer it held used to tick on for ever.
GRESULT GStartTimerI(GTimer* timer) {
  if (!StopRegistered(timer)) return GKAL_ERR_NOT_REGISTERED;
  return StartSystemTimer(*timer);
}

GRESULT GStopTimer(GTimer* timer) { return StopRegistered(timer) ? GKAL_OK : GKAL_ERR_ARGUMENT; }

GRESULT GResetTimer(GTimer* timer, uint32_t periodMs, GKalProc callback, void* context) {
  uint32_t previous = 0;
  bool deleted;
  {
    std::lock_guard<std::mutex> guard(g_KalTimersLock);
    deleted = timer->u4Slot == GKAL_TIMER_DELETED;
    if (!deleted) previous = TakeSystemTimer(*timer);
    timer->u4Period = periodMs;
    timer->pfnCallback = callback;
    timer->pvContext = context;
  }
  KillSystemTimer(previous);
  return deleted ? GKAL_OK : StartSystemTimer(*timer);
}

// A running timer is stopped as it is deleted: its system timer used to tick on for ever.
GRESULT GDeleteTimer(GTimer* timer) {
  uint32_t running;
  {
    std::lock_guard<std::mutex> guard(g_KalTimersLock);
    if (!IsRegistered(timer)) return GKAL_ERR_ARGUMENT;
    TableOf(timer->u1Kind)[timer->u4Slot] = nullptr;
    running = TakeSystemTimer(*timer);
    timer->pfnCallback = nullptr;
    timer->pvContext = nullptr;
    timer->u4Period = 0;
    timer->u4Slot = GKAL_TIMER_DELETED;
  }
  KillSystemTimer(running);
  return GKAL_OK;
}

uint32_t GQueryTimerState(GTimer* timer) {
  if (!timer) return GKAL_TIMER_NULL;
  if (timer->u4Slot == 0 || timer->u4Slot == GKAL_TIMER_DELETED) return GKAL_TIMER_UNREGISTERED;
  std::lock_guard<std::mutex> guard(g_KalTimersLock);
  return HoldsSystemTimer(*timer) ? GKAL_TIMER_RUNNING : GKAL_TIMER_IDLE;
}
