#pragma once

#include "user_state.h"

namespace hu::user {

// Handles the oldest message sent to this thread by another one; the lock is released meanwhile.
void HandleOneSentLocked(std::unique_lock<std::mutex>& lock, ThreadQueue& q);
// Pointer messages are copied for their receiver: WM_COPYDATA's bytes stay valid while it handles them.
struct CopyDataCopy {
  std::vector<BYTE> bytes;
  COPYDATASTRUCT header{};
  // Points lParam at the copy when the message is WM_COPYDATA.
  LPARAM Take(UINT message, LPARAM lParam);
};
// Records the result of a sent message and lets its sender (here or in another process) go on.
void FinishSentLocked(SentMessage& rec, LRESULT result);

// While it lives, the thread handles a message from this process (a sent one from another process
// names that process; 0 for a posted message or input, which name no sender).
class SenderScope {
public:
  explicit SenderScope(DWORD process);
  ~SenderScope();
  SenderScope(const SenderScope&) = delete;
  SenderScope& operator=(const SenderScope&) = delete;
};
// The senders of the messages this thread is handling, innermost last.
const std::vector<DWORD>& SendersOfThisThread();
bool VisibleLocked(const Window* w);
// Whether the queue holds a message of a kind in the QS_ mask (sent ones aside).
bool HasInputLocked(const ThreadQueue& q, DWORD mask);
// Appends to a thread's posted messages (refused when its queue is full) and wakes it.
bool PostLocked(ThreadQueue& q, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// A touch at the screen point for the top-level window under it, while `active` is the device's
// active window: posted to the capture window, else to the deepest visible, enabled window there,
// after a press has activated its window on that window's own thread. Nothing waits.
void DeliverTouch(UINT message, POINT point, HWND top, HWND active);

}  // namespace hu::user
