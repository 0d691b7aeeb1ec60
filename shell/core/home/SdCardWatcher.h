// The SD-card watcher: a thread that waits on the card driver's event, announces a card put in
// or taken out to every top-level window, and imports the card's boot logo once the card has
// settled. The main window runs one from its initialisation to its teardown.
#pragma once

#include <windows.h>

class CSdCardWatcher {
public:
  CSdCardWatcher() = default;
  ~CSdCardWatcher() { Stop(); }
  // The thread holds the watcher's address.
  CSdCardWatcher(const CSdCardWatcher&) = delete;
  CSdCardWatcher& operator=(const CSdCardWatcher&) = delete;

  // Opens the driver's event and starts the thread; nothing when it runs already, and nothing
  // left open when it cannot start.
  void Start();
  // Ends the thread, at once even while a card settles, joins it and closes every handle;
  // nothing when it is stopped.
  void Stop();

  // What the thread waits on, for a caller that must see it waiting: the driver's event between
  // cards, the stop event (and not the driver's) while a card settles. NULL while stopped.
  HANDLE CardEvent() const { return m_hCardEvent; }
  HANDLE StopEvent() const { return m_hStopEvent; }
  HANDLE Thread() const { return m_hThread; }

private:
  static DWORD WINAPI SdCardThreadProc(LPVOID pWatcher);

  HANDLE m_hCardEvent = nullptr;
  HANDLE m_hStopEvent = nullptr;  // set at teardown
  HANDLE m_hThread = nullptr;
};
