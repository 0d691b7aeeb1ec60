// What a window message may carry from one program to another, by its number: one table, which
// the sending side consults for what leaves its process and the receiving side for what it takes
// from another one. The system's own numbers (below WM_USER) are the layer's; the programs mark
// theirs as they start.
#pragma once

#include "win/types.h"

#include <cstdint>

namespace hu {

enum class Crossing : uint8_t {
  Values = 1,         // numbers and handles: the low 32 bits of both parameters travel
  WithoutParameters,  // a program's mark: its windows act on the arrival alone; both parameters cleared
  InProcessOnly,      // a program's mark: the parameters point into its sender's memory; never crosses
  OwnNews,            // a program's mark: its own news, told to every program, never taken from another
  SystemOnly,         // made by the window system for the receiver itself (its creation, end, DCs, timers)
  Pointers,           // a system message that points at structures: refused between programs
  Text,               // WM_SETTEXT: the text travels with a send
  TextBack,           // WM_GETTEXT: the receiver's text comes back with the answer
  Bytes,              // WM_COPYDATA: the bytes travel with a send
};

Crossing CrossingOf(UINT message);

// What a window of this process is handed of a message from another process.
enum class Receipt : uint8_t {
  Dropped,    // never reaches a window; a send is answered 0, as by a window that ignores it
  AsSent,     // with the parameters as they came
  Cleared,    // with both parameters 0
  CopiedIn,   // with lParam pointing at a copy of what came with the send (text, bytes)
  CopiedOut,  // with lParam pointing at a buffer of wParam characters, sent back with the answer
};
Receipt ReceiptOf(UINT message, bool sent);

// A message whose parameters point at memory goes only where its sender waits for it: a post
// (or SendNotifyMessage) of it fails with ERROR_MESSAGE_SYNC_ONLY, as on Windows.
bool SyncOnly(UINT message);

// Called as a program starts, for its own message numbers.
void MarkInProcessOnly(UINT message);
void MarkCrossesWithoutParameters(UINT message);
void MarkOwnNews(UINT message);

}  // namespace hu
