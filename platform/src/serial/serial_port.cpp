#include "serial_port.h"

#include "line_settings.h"
#include "win/errors.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace hu {
namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until `deadline`, rounded up so a wait never ends early; 0 once it passed.
int MsUntil(Clock::time_point deadline) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(std::min<long long>(left, 1 << 30)) : 0;
}

}  // namespace

SerialPort::SerialPort(int fd) : m_fd(fd), m_wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  m_dcb = ReadLineSettings(fd);
}

SerialPort::~SerialPort() {
  ::close(m_fd);
  if (m_wakeFd >= 0) ::close(m_wakeFd);
}

void SerialPort::OnLastHandleClosed() {
  // Calls still in progress hold the object; they end now and the descriptor closes with the last of them.
  m_closed = true;
  ++m_abortGen;
  ++m_maskGen;
  WakeWaiters();
}

void SerialPort::WakeWaiters() {
  uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(m_wakeFd, &one, sizeof one);
}

// The wake-up descriptor stays readable until drained; only a waiter that finds no other
// waiter drains it, so a wake-up meant for someone else is never swallowed. A waiter that
// wakes for another's reason goes round its loop once more.
SerialPort::Wake SerialPort::WaitReady(short events, int timeoutMs, const Generations& seen, bool watchMask) {
  auto ended = [&]() -> bool {
    return m_closed || m_abortGen.load() != seen.abort || (watchMask && m_maskGen.load() != seen.mask);
  };
  auto reason = [&] {
    if (m_closed || m_abortGen.load() != seen.abort) return Wake::Aborted;
    return Wake::MaskChanged;
  };
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_activeWaiters++ == 0) {
      uint64_t drained;
      [[maybe_unused]] ssize_t n = ::read(m_wakeFd, &drained, sizeof drained);
    }
  }
  pollfd fds[2] = {{m_wakeFd, POLLIN, 0}, {m_fd, events, 0}};
  int ready = ended() ? -2 : ::poll(fds, events ? 2 : 1, timeoutMs);
  {
    std::lock_guard<std::mutex> guard(m_lock);
    --m_activeWaiters;
  }
  if (ended()) return reason();
  if (ready == 0) return Wake::Timeout;
  // A hung-up pty also reports itself readable; the callers take any bytes left before they look at this.
  if (events && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL))) return Wake::HungUp;
  return Wake::Ready;
}

DWORD SerialPort::InputQueued() const {
  int queued = 0;
  return ioctl(m_fd, FIONREAD, &queued) == 0 && queued > 0 ? static_cast<DWORD>(queued) : 0;
}

bool SerialPort::Read(void* buffer, DWORD count, DWORD* done) {
  *done = 0;
  if (count == 0) return true;
  const Generations seen = Snapshot();
  const COMMTIMEOUTS t = Timeouts();
  const bool returnAtOnce =
      t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == 0 && t.ReadTotalTimeoutConstant == 0;
  const bool firstByteEnds = t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == MAXDWORD &&
                             t.ReadTotalTimeoutConstant != 0 && t.ReadTotalTimeoutConstant != MAXDWORD;
  const bool useInterval = t.ReadIntervalTimeout != 0 && t.ReadIntervalTimeout != MAXDWORD;
  const bool useTotal = firstByteEnds || t.ReadTotalTimeoutMultiplier != 0 || t.ReadTotalTimeoutConstant != 0;
  const uint64_t totalMs = firstByteEnds ? t.ReadTotalTimeoutConstant
                                         : uint64_t{t.ReadTotalTimeoutMultiplier} * count + t.ReadTotalTimeoutConstant;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(totalMs);
  Clock::time_point lastByte{};

  auto* out = static_cast<BYTE*>(buffer);
  DWORD got = 0;
  for (;;) {
    ssize_t n = ::read(m_fd, out + got, count - got);
    if (n > 0) {
      got += static_cast<DWORD>(n);
      lastByte = Clock::now();
      if (got == count || firstByteEnds) break;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno != EAGAIN) {  // the other end of the line is gone
      *done = got;
      if (got) return true;
      SetLastError(ERROR_BROKEN_PIPE);
      return false;
    }
    if (returnAtOnce) break;
    int waitMs = -1;
    if (useTotal) waitMs = MsUntil(deadline);
    if (useInterval && got > 0) {
      int intervalLeft = MsUntil(lastByte + std::chrono::milliseconds(t.ReadIntervalTimeout));
      waitMs = waitMs < 0 ? intervalLeft : std::min(waitMs, intervalLeft);
    }
    if (waitMs == 0) break;
    if (WaitReady(POLLIN, waitMs, seen, false) == Wake::Aborted) {
      *done = got;
      SetLastError(ERROR_OPERATION_ABORTED);
      return false;
    }
  }
  *done = got;
  return true;
}

bool SerialPort::Write(const void* data, DWORD count, DWORD* done) {
  *done = 0;
  const Generations seen = Snapshot();
  const COMMTIMEOUTS t = Timeouts();
  const bool useTotal = t.WriteTotalTimeoutMultiplier != 0 || t.WriteTotalTimeoutConstant != 0;
  const Clock::time_point deadline =
      Clock::now() +
      std::chrono::milliseconds(uint64_t{t.WriteTotalTimeoutMultiplier} * count + t.WriteTotalTimeoutConstant);

  const auto* in = static_cast<const BYTE*>(data);
  DWORD put = 0;
  while (put < count) {
    ssize_t n = ::write(m_fd, in + put, count - put);
    if (n > 0) {
      put += static_cast<DWORD>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) {
      *done = put;
      SetLastError(ERROR_BROKEN_PIPE);
      return false;
    }
    int waitMs = useTotal ? MsUntil(deadline) : -1;
    if (waitMs == 0) break;  // write time-out: the caller sees the shorter count
    Wake w = WaitReady(POLLOUT, waitMs, seen, false);
    if (w == Wake::Aborted || w == Wake::HungUp) {
      *done = put;
      SetLastError(w == Wake::Aborted ? ERROR_OPERATION_ABORTED : ERROR_BROKEN_PIPE);
      return false;
    }
  }
  *done = put;
  return true;
}

DCB SerialPort::State() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_dcb;
}

bool SerialPort::SetState(const DCB& dcb) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!ApplyLineSettings(m_fd, dcb)) return false;
  m_dcb = dcb;
  m_dcb.DCBlength = sizeof(DCB);
  return true;
}

COMMTIMEOUTS SerialPort::Timeouts() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_timeouts;
}

void SerialPort::SetTimeouts(const COMMTIMEOUTS& timeouts) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_timeouts = timeouts;
}

void SerialPort::SetMask(DWORD mask) {
  m_mask = mask;
  ++m_maskGen;
  WakeWaiters();
}

bool SerialPort::WaitEvent(DWORD* events) {
  *events = 0;
  Generations seen = Snapshot();
  for (;;) {
    const DWORD mask = m_mask.load();
    if (mask == 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    if ((mask & EV_RXCHAR) && InputQueued() > 0) {
      *events = EV_RXCHAR;
      return true;
    }
    const short watch = (mask & EV_RXCHAR) ? POLLIN : 0;
    switch (WaitReady(watch, -1, seen, true)) {
      case Wake::MaskChanged: return true;
      case Wake::Aborted:
        if (m_closed) {
          SetLastError(ERROR_OPERATION_ABORTED);
          return false;
        }
        seen.abort = m_abortGen.load();  // a purge abort ends reads and writes, not this wait
        break;
      case Wake::HungUp:
        // The far end is gone for good, as a device pulled out: the caller may open the line anew.
        SetLastError(ERROR_BROKEN_PIPE);
        return false;
      case Wake::Ready:
      case Wake::Timeout: break;
    }
  }
}

bool SerialPort::ClearError(DWORD* errors, COMSTAT* stat) {
  // A tty reports no per-byte line errors through termios; received garbage reaches the reader as bytes.
  if (errors) *errors = 0;
  if (stat) {
    *stat = COMSTAT{};
    stat->cbInQue = InputQueued();
    int outQueued = 0;
    if (ioctl(m_fd, TIOCOUTQ, &outQueued) == 0 && outQueued > 0) stat->cbOutQue = static_cast<DWORD>(outQueued);
  }
  return true;
}

bool SerialPort::Purge(DWORD flags) {
  if (flags & ~DWORD{PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR}) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (flags & (PURGE_TXABORT | PURGE_RXABORT)) {
    ++m_abortGen;
    WakeWaiters();
  }
  bool ok = true;
  if (flags & PURGE_RXCLEAR) ok = tcflush(m_fd, TCIFLUSH) == 0 && ok;
  if (flags & PURGE_TXCLEAR) ok = tcflush(m_fd, TCOFLUSH) == 0 && ok;
  if (!ok) SetLastError(ERROR_INVALID_FUNCTION);
  return ok;
}

}  // namespace hu
