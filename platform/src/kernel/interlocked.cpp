#include "win/kernel.h"

#include <atomic>

namespace {

// The programs' counters are plain LONGs; atomic_ref gives them sequentially consistent updates.
std::atomic_ref<LONG> Atomic(LONG volatile* target) { return std::atomic_ref<LONG>(*const_cast<LONG*>(target)); }

// The counters wrap around as the device's did, without signed overflow here.
LONG Wrapped(LONG value, LONG delta) {
  return static_cast<LONG>(static_cast<ULONG>(value) + static_cast<ULONG>(delta));
}

}  // namespace

LONG InterlockedIncrement(LONG volatile* target) { return Wrapped(Atomic(target).fetch_add(1), 1); }
LONG InterlockedDecrement(LONG volatile* target) { return Wrapped(Atomic(target).fetch_sub(1), -1); }
LONG InterlockedExchange(LONG volatile* target, LONG value) { return Atomic(target).exchange(value); }
LONG InterlockedExchangeAdd(LONG volatile* target, LONG value) { return Atomic(target).fetch_add(value); }

LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand) {
  Atomic(target).compare_exchange_strong(comparand, exchange);
  return comparand;  // the value found, whether or not it was replaced
}
