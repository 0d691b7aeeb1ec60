// The one clock behind GetTickCount, Sleep, timers and the local time.
//
// Real mode follows the host's monotonic clock. Manual mode is for tests: time
// stands still until the driving thread (the one that switched the clock to
// manual) advances it or sleeps; other threads' sleeps and timers wait until
// the manual time reaches their deadline. A 10-second idle timer is so tested
// in microseconds, and deterministically.
#pragma once

#include <cstdint>
#include <functional>

namespace hu::clock {

// Milliseconds since the clock started (real) or the manual time.
uint64_t NowMs();
// The moment that never comes: no deadline, nothing due, not hung.
inline constexpr uint64_t kNever = UINT64_MAX;

bool IsManual();
// Switches to manual time, starting at startMs; the calling thread becomes the driver.
void UseManual(uint64_t startMs = 0);
void UseReal();
// Manual mode only: moves time forward and wakes everything waiting on it.
void Advance(uint64_t ms);

// Sleep as the programs see it: real sleep, or on the manual clock an advance
// (driving thread) or a wait for the time to come (other threads).
void SleepMs(uint32_t ms);

// Threads now blocked in a manual-time sleep or wait (tests sync on it instead of the wall clock).
int ManualWaiters();

// Called after every manual advance (window queues re-check their timers).
using Listener = std::function<void()>;
int AddAdvanceListener(Listener listener);
void RemoveAdvanceListener(int id);

// Local wall time in milliseconds since 1601-01-01, as FILETIME counts it,
// including the device's offset set by SetLocalTime. In manual mode the wall
// clock starts at 2026-01-01 08:00:00 and moves with the manual time.
int64_t LocalWallMs();
// The device offset (local time minus host local time), shared by every program of the device.
int64_t DeviceOffsetMs();
void SetDeviceOffsetMs(int64_t offset);
// Lets the window server share the offset between processes.
void SetOffsetStore(std::function<int64_t()> load, std::function<void(int64_t)> save);

}  // namespace hu::clock
