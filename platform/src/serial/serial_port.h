// A serial port handle object: a tty or pty file descriptor in raw mode, with the Win32 port
// state (DCB, time-outs, event mask) that termios does not hold.
#pragma once

#include "hu/io_object.h"
#include "win/comm.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace hu {

class SerialPort : public IoObject {
public:
  // Takes ownership of an open, non-blocking descriptor.
  explicit SerialPort(int fd);
  ~SerialPort() override;
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  bool Read(void* buffer, DWORD count, DWORD* done) override;
  bool Write(const void* data, DWORD count, DWORD* done) override;
  void OnLastHandleClosed() override;

  DCB State();
  bool SetState(const DCB& dcb);
  COMMTIMEOUTS Timeouts();
  void SetTimeouts(const COMMTIMEOUTS& timeouts);
  DWORD Mask() const { return m_mask.load(); }
  void SetMask(DWORD mask);
  bool WaitEvent(DWORD* events);
  bool ClearError(DWORD* errors, COMSTAT* stat);
  bool Purge(DWORD flags);

private:
  enum class Wake { Ready, Timeout, MaskChanged, Aborted, HungUp };
  struct Generations {
    uint64_t abort;
    uint64_t mask;
  };
  // Waits until the descriptor is ready for `events` (0: only for a wake-up) or timeoutMs passes
  // (-1: no limit). A mask change ends only waits that watch it.
  Wake WaitReady(short events, int timeoutMs, const Generations& seen, bool watchMask);
  Generations Snapshot() const { return {m_abortGen.load(), m_maskGen.load()}; }
  void WakeWaiters();
  DWORD InputQueued() const;

  int m_fd;
  int m_wakeFd;
  std::mutex m_lock;  // DCB, time-outs and the wake-up bookkeeping
  DCB m_dcb{};
  COMMTIMEOUTS m_timeouts{};
  std::atomic<DWORD> m_mask{0};
  std::atomic<uint64_t> m_abortGen{0};  // closing and PURGE_*ABORT end pending reads and writes
  std::atomic<uint64_t> m_maskGen{0};   // SetCommMask ends a pending WaitCommEvent
  std::atomic<bool> m_closed{false};
  int m_activeWaiters = 0;
};

}  // namespace hu
