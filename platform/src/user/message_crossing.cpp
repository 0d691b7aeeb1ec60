// The one table of what a window message may carry between programs. Below WM_USER the numbers
// are the system's, with their Windows meanings; above it every number crosses with its values
// unless the program marked it as it started.
#include "hu/message_crossing.h"

#include "remote_messages.h"
#include "win/user.h"

#include <array>
#include <atomic>

namespace hu {
namespace {

using enum Crossing;

struct Entry {
  UINT message;
  Crossing crossing;
};

// The system messages that do not cross with their plain values.
constexpr Entry kSystemMessages[] = {
    // Made by the window system for the receiver itself: its creation and end, and the DCs,
    // regions and timer procedures of its own process that their parameters name.
    {WM_CREATE, SystemOnly},
    {WM_DESTROY, SystemOnly},
    {WM_ERASEBKGND, SystemOnly},
    {0x0027 /* WM_ICONERASEBKGND */, SystemOnly},
    {WM_NCCREATE, SystemOnly},
    {WM_NCDESTROY, SystemOnly},
    {0x0085 /* WM_NCPAINT */, SystemOnly},
    {WM_INITDIALOG, SystemOnly},
    {WM_TIMER, SystemOnly},
    {0x0132 /* WM_CTLCOLORMSGBOX */, SystemOnly},
    {0x0133 /* WM_CTLCOLOREDIT */, SystemOnly},
    {0x0134 /* WM_CTLCOLORLISTBOX */, SystemOnly},
    {0x0135 /* WM_CTLCOLORBTN */, SystemOnly},
    {WM_CTLCOLORDLG, SystemOnly},
    {0x0137 /* WM_CTLCOLORSCROLLBAR */, SystemOnly},
    {WM_CTLCOLORSTATIC, SystemOnly},
    {0x0317 /* WM_PRINT */, SystemOnly},
    {0x0318 /* WM_PRINTCLIENT */, SystemOnly},
    // Copied across with a send, as Windows does.
    {WM_SETTEXT, Text},
    {WM_GETTEXT, TextBack},
    {WM_COPYDATA, Bytes},
    {user::kRemoteSetWindowPos, Bytes},
    // Parameters that point at structures or text of the sender: refused between programs.
    {WM_SETTINGCHANGE, Pointers},
    {0x001B /* WM_DEVMODECHANGE */, Pointers},
    {0x0024 /* WM_GETMINMAXINFO */, Pointers},
    {0x002B /* WM_DRAWITEM */, Pointers},
    {0x002C /* WM_MEASUREITEM */, Pointers},
    {0x002D /* WM_DELETEITEM */, Pointers},
    {0x0039 /* WM_COMPAREITEM */, Pointers},
    {0x0046 /* WM_WINDOWPOSCHANGING */, Pointers},
    {WM_WINDOWPOSCHANGED, Pointers},
    {0x004E /* WM_NOTIFY */, Pointers},
    {0x0053 /* WM_HELP */, Pointers},
    {0x007C /* WM_STYLECHANGING */, Pointers},
    {0x007D /* WM_STYLECHANGED */, Pointers},
    {0x0083 /* WM_NCCALCSIZE */, Pointers},
    {0x0087 /* WM_GETDLGCODE */, Pointers},
    {0x00B0 /* EM_GETSEL */, Pointers},
    {0x00B2 /* EM_GETRECT */, Pointers},
    {0x00B3 /* EM_SETRECT */, Pointers},
    {0x00B4 /* EM_SETRECTNP */, Pointers},
    {0x00C2 /* EM_REPLACESEL */, Pointers},
    {0x00C4 /* EM_GETLINE */, Pointers},
    {0x00CB /* EM_SETTABSTOPS */, Pointers},
    {0x00E3 /* SBM_GETRANGE */, Pointers},
    {0x00E9 /* SBM_SETSCROLLINFO */, Pointers},
    {0x00EA /* SBM_GETSCROLLINFO */, Pointers},
    {0x00EB /* SBM_GETSCROLLBARINFO */, Pointers},
    {0x0140 /* CB_GETEDITSEL */, Pointers},
    {0x0143 /* CB_ADDSTRING */, Pointers},
    {0x0145 /* CB_DIR */, Pointers},
    {0x0148 /* CB_GETLBTEXT */, Pointers},
    {0x014A /* CB_INSERTSTRING */, Pointers},
    {0x014C /* CB_FINDSTRING */, Pointers},
    {0x014D /* CB_SELECTSTRING */, Pointers},
    {0x0152 /* CB_GETDROPPEDCONTROLRECT */, Pointers},
    {0x0158 /* CB_FINDSTRINGEXACT */, Pointers},
    {0x0164 /* CB_GETCOMBOBOXINFO */, Pointers},
    {0x0180 /* LB_ADDSTRING */, Pointers},
    {0x0181 /* LB_INSERTSTRING */, Pointers},
    {0x0189 /* LB_GETTEXT */, Pointers},
    {0x018C /* LB_SELECTSTRING */, Pointers},
    {0x018D /* LB_DIR */, Pointers},
    {0x018F /* LB_FINDSTRING */, Pointers},
    {0x0191 /* LB_GETSELITEMS */, Pointers},
    {0x0192 /* LB_SETTABSTOPS */, Pointers},
    {0x0198 /* LB_GETITEMRECT */, Pointers},
    {0x01A2 /* LB_FINDSTRINGEXACT */, Pointers},
    {0x01B2 /* LB_GETLISTBOXINFO */, Pointers},
    {0x0213 /* WM_NEXTMENU */, Pointers},
    {0x0214 /* WM_SIZING */, Pointers},
    {0x0216 /* WM_MOVING */, Pointers},
    {0x0219 /* WM_DEVICECHANGE */, Pointers},
    {0x0220 /* WM_MDICREATE */, Pointers},
    {0x0283 /* WM_IME_CONTROL */, Pointers},
    {0x0288 /* WM_IME_REQUEST */, Pointers},
    {0x030C /* WM_ASKCBFORMATNAME */, Pointers},
};

constexpr std::array<Crossing, WM_USER> SystemTable() {
  std::array<Crossing, WM_USER> table{};
  table.fill(Values);
  for (const Entry& e : kSystemMessages) table[e.message] = e.crossing;
  return table;
}

constexpr std::array<Crossing, WM_USER> kSystem = SystemTable();

// A program's marks, 0 where it made none.
std::array<std::atomic<uint8_t>, 0x10000> g_marks{};

void Mark(UINT message, Crossing crossing) {
  if (message < g_marks.size()) g_marks[message].store(static_cast<uint8_t>(crossing), std::memory_order_relaxed);
}

}  // namespace

Crossing CrossingOf(UINT message) {
  if (message >= g_marks.size()) return Values;
  if (const uint8_t mark = g_marks[message].load(std::memory_order_relaxed)) return static_cast<Crossing>(mark);
  return message < WM_USER ? kSystem[message] : Values;
}

Receipt ReceiptOf(UINT message, bool sent) {
  switch (CrossingOf(message)) {
    case Values: return Receipt::AsSent;
    case WithoutParameters: return Receipt::Cleared;
    case Text:
    case Bytes: return sent ? Receipt::CopiedIn : Receipt::Dropped;
    case TextBack: return sent ? Receipt::CopiedOut : Receipt::Dropped;
    case InProcessOnly:
    case OwnNews:
    case SystemOnly:
    case Pointers: break;
  }
  return Receipt::Dropped;
}

bool SyncOnly(UINT message) {
  const Crossing crossing = CrossingOf(message);
  return crossing == Pointers || crossing == Text || crossing == TextBack || crossing == Bytes;
}

void MarkInProcessOnly(UINT message) { Mark(message, InProcessOnly); }

void MarkCrossesWithoutParameters(UINT message) { Mark(message, WithoutParameters); }

void MarkOwnNews(UINT message) { Mark(message, OwnNews); }

}  // namespace hu
