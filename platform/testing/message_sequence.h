// Expected message sequences as data, checked by one function (CheckSequence), and the sequences
// of the window system that more than one test expects. The messages come from the spy windows'
// log (spy.h), which checks itself against a sequence with Log::Follows.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace spy {

// A message as a window got it.
struct Event {
  std::string window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// A message by its name as the tests write it ("WM_SHOWWINDOW", "WM_USER+2"); else its number.
inline std::string MessageName(UINT m) {
  switch (m) {
    case WM_CREATE: return "WM_CREATE";
    case WM_DESTROY: return "WM_DESTROY";
    case WM_NCDESTROY: return "WM_NCDESTROY";
    case WM_ACTIVATE: return "WM_ACTIVATE";
    case WM_SHOWWINDOW: return "WM_SHOWWINDOW";
    case WM_PAINT: return "WM_PAINT";
    case WM_ERASEBKGND: return "WM_ERASEBKGND";
    case WM_TIMER: return "WM_TIMER";
    case WM_COPYDATA: return "WM_COPYDATA";
    case WM_COMMAND: return "WM_COMMAND";
    case WM_INITDIALOG: return "WM_INITDIALOG";
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    case WM_MOUSEMOVE: return "WM_MOUSEMOVE";
  }
  if (m >= WM_APP && m <= 0xBFFF) return "WM_APP+" + std::to_string(m - WM_APP);
  if (m >= WM_USER && m < WM_APP) return "WM_USER+" + std::to_string(m - WM_USER);
  return std::to_string(m);
}

// What an expected entry compares besides its window and message, and whether it may be missing.
enum Check : unsigned { kWParam = 1, kOptional = 2 };

// One entry of an expected message sequence, written as data: {"b", WM_USER + 2, kWParam, 0}.
struct Expected {
  std::string window;
  UINT message;
  unsigned check = 0;
  WPARAM wParam = 0;
};
using Sequence = std::vector<Expected>;

// One sequence after the other.
inline Sequence operator+(Sequence first, const Sequence& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// The logged events of the sequence's messages, in order, entry by entry; an optional entry that
// the next event does not match is passed over, and no event may be left over. Says both
// sequences, by name, when they differ.
inline ::testing::AssertionResult CheckSequence(const Sequence& expected, const std::vector<Event>& logged) {
  std::vector<Event> seen;
  for (const Event& e : logged)
    for (const Expected& x : expected)
      if (e.message == x.message) {
        seen.push_back(e);
        break;
      }
  auto fits = [](const Expected& x, const Event& e) {
    return e.window == x.window && e.message == x.message && (!(x.check & kWParam) || e.wParam == x.wParam);
  };
  auto mismatch = [&] {
    std::string text = "expected:";
    for (const Expected& x : expected) {
      text += " " + x.window + ":" + MessageName(x.message);
      if (x.check & kWParam) text += "/" + std::to_string(x.wParam);
      if (x.check & kOptional) text += "?";
    }
    text += "\n  logged:";
    for (const Event& e : seen) text += " " + e.window + ":" + MessageName(e.message) + "/" + std::to_string(e.wParam);
    return ::testing::AssertionFailure() << text;
  };
  size_t next = 0;
  for (const Expected& x : expected) {
    if (next < seen.size() && fits(x, seen[next]))
      ++next;
    else if (!(x.check & kOptional))
      return mismatch();
  }
  if (next < seen.size()) return mismatch();
  return ::testing::AssertionSuccess();
}

// --- the window system's sequences that several tests expect ---

// The activation handed from one window to another: the one that loses it hears first.
inline Sequence ActivationMoves(const std::string& from, const std::string& to, WORD how = WA_ACTIVE) {
  return {{from, WM_ACTIVATE, kWParam, WA_INACTIVE}, {to, WM_ACTIVATE, kWParam, how}};
}

}  // namespace spy
