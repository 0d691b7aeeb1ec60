// The stack's phone-book manager over the simulated phone: a download takes a snapshot of one
// list, announces its records in batches of the indication step and ends with done, break or
// failure; PBMGR_GetRecord serves the announced records. A break leaves the point it reached in
// the pause file, from where PBMGR_ContinueDownload goes on.
#pragma once

#include <blueman.h>
#include "EventPump.h"
#include "sim/bt/common/Scenario.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace btsim {

class PhoneBookServer {
public:
  explicit PhoneBookServer(EventPump& pump) : m_pump(pump) {}

  // The stack's functions; the caller has checked the link and the phone's support.
  uint32_t Start(uint32_t mask, const Scenario& phone);
  uint32_t Continue(uint32_t mask, const Scenario& phone);
  uint32_t SetMaxCount(uint32_t mask, uint32_t maxCount);
  uint32_t SetStep(uint32_t step);
  uint32_t Stop();
  void SetPauseFile(std::u16string devicePath) { m_pauseFile = std::move(devicePath); }
  uint32_t GetRecords(uint32_t mask, uint32_t first, uint32_t count, PbmgrRecord** records);
  bool Running() const { return m_running; }

  // The phone's side: the running download ends now with BT_IND_PBMGR_BREAK or _FAILED, or
  // this or the next download ends so once it has announced `after` records.
  void Interrupt(uint32_t code);
  void InterruptAfter(uint32_t code, uint32_t after);
  std::string State() const;

  static bool ValidList(uint32_t mask);

private:
  struct Entry {
    std::u16string name, number;
    uint32_t nameKind, numberType, historyType;
  };

  uint32_t Begin(uint32_t mask, const Scenario& phone, uint32_t from);
  void Snapshot(uint32_t mask, const Scenario& phone);
  void ScheduleStep(uint32_t delayMs);
  void Step();
  void End(uint32_t code);
  void PostState(uint32_t code);
  void WritePauseFile() const;
  std::optional<uint32_t> PausedAt(uint64_t phone, uint32_t mask) const;
  void Recycle();
  void ForgetPause() const;

  EventPump& m_pump;
  std::map<uint32_t, uint32_t> m_maxCount;  // by list mask; 0 no limit
  uint32_t m_step = 1;
  std::u16string m_pauseFile;

  uint32_t m_mask = 0;
  uint64_t m_phone = 0;
  uint32_t m_paceMs = 0;
  std::vector<Entry> m_entries;
  bool m_running = false;
  uint32_t m_announced = 0;
  uint64_t m_generation = 0;  // a step scheduled for an earlier download does nothing
  std::optional<uint32_t> m_breakAt, m_failAt;
  std::vector<PbmgrRecord> m_served;
};

}  // namespace btsim
