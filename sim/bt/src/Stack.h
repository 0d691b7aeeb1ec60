// The one stack of the process: settings, phone, event thread and control socket, created by
// BM_Init and guarded by one lock that every stack function, control verb and the event thread
// take. Calls are logged under that lock, so a call's line always comes before its events.
#pragma once

#include <blueman.h>
#include "PhoneSim.h"
#include "StackLog.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace btsim {

// How a function's result reads in its log line.
enum class Result { Status, Count };

class Stack {
public:
  static uint32_t Init(BT_EVENT_CALLBACK confirm, BT_EVENT_CALLBACK indicate, const std::string& args);
  static void Shutdown();
  static std::string Control(std::string_view line);
  static void Drain();

  // Runs fn(PhoneSim&) -> uint32_t under the lock and logs "call NAME ARGS", with " -> RESULT"
  // for a failed status or any count. Without a running stack: BT_STATUS_NOT_READY, or 0 counted.
  template <class F>
  static uint32_t Call(const char* name, const std::string& args, F&& fn, Result kind = Result::Status) {
    std::lock_guard<std::mutex> guard(Lock());
    PhoneSim* phone = Phone();
    const uint32_t result = phone ? fn(*phone) : kind == Result::Count ? 0 : BT_STATUS_NOT_READY;
    Log().Write(CallLine(name, args, result, kind));
    return result;
  }

private:
  static std::mutex& Lock();
  static PhoneSim* Phone();
  static std::string CallLine(const char* name, const std::string& args, uint32_t result, Result kind);
};

}  // namespace btsim
