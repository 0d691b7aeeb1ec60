// The one table of what a window message may carry between programs, message by message: what a
// window is handed of it when another program sends or posts it, and whether it may be posted.
#include "hu/message_crossing.h"

#include "platform/testing/spy.h"

namespace {

using hu::Receipt;

constexpr UINT kMarkedInProcessOnly = WM_APP + 0x101;
constexpr UINT kMarkedWithoutParameters = WM_APP + 0x102;
constexpr UINT kMarkedOwnNews = WM_APP + 0x103;

struct Case {
  const char* name;
  UINT message;
  Receipt sent, posted;
  bool syncOnly;
};

const Case kCases[] = {
    // Plain values: numbers and handles.
    {"WM_NULL", WM_NULL, Receipt::AsSent, Receipt::AsSent, false},
    {"WM_MOVE", WM_MOVE, Receipt::AsSent, Receipt::AsSent, false},
    {"WM_ACTIVATE", WM_ACTIVATE, Receipt::AsSent, Receipt::AsSent, false},  // the window system sends it across
    {"WM_GETTEXTLENGTH", WM_GETTEXTLENGTH, Receipt::AsSent, Receipt::AsSent, false},
    {"WM_PAINT", WM_PAINT, Receipt::AsSent, Receipt::AsSent, false},
    {"WM_CLOSE", WM_CLOSE, Receipt::AsSent, Receipt::AsSent, false},
    {"WM_QUIT", WM_QUIT, Receipt::AsSent, Receipt::AsSent, false},
    {"WM_SHOWWINDOW", WM_SHOWWINDOW, Receipt::AsSent, Receipt::AsSent, false},
    {"WM_COMMAND", WM_COMMAND, Receipt::AsSent, Receipt::AsSent, false},
    {"WM_SYSCOMMAND", WM_SYSCOMMAND, Receipt::AsSent, Receipt::AsSent, false},
    {"WM_LBUTTONDOWN", WM_LBUTTONDOWN, Receipt::AsSent, Receipt::AsSent, false},
    {"WM_MOUSEMOVE", WM_MOUSEMOVE, Receipt::AsSent, Receipt::AsSent, false},
    {"WM_CAPTURECHANGED", WM_CAPTURECHANGED, Receipt::AsSent, Receipt::AsSent, false},
    {"WM_USER", WM_USER, Receipt::AsSent, Receipt::AsSent, false},
    {"WM_APP", WM_APP, Receipt::AsSent, Receipt::AsSent, false},
    {"a registered message", 0xC123, Receipt::AsSent, Receipt::AsSent, false},
    {"0xFFFF", 0xFFFF, Receipt::AsSent, Receipt::AsSent, false},
    // Only the window system makes them, for the receiver itself.
    {"WM_CREATE", WM_CREATE, Receipt::Dropped, Receipt::Dropped, false},
    {"WM_DESTROY", WM_DESTROY, Receipt::Dropped, Receipt::Dropped, false},
    {"WM_NCCREATE", WM_NCCREATE, Receipt::Dropped, Receipt::Dropped, false},
    {"WM_NCDESTROY", WM_NCDESTROY, Receipt::Dropped, Receipt::Dropped, false},
    {"WM_INITDIALOG", WM_INITDIALOG, Receipt::Dropped, Receipt::Dropped, false},
    {"WM_ERASEBKGND", WM_ERASEBKGND, Receipt::Dropped, Receipt::Dropped, false},
    {"WM_TIMER", WM_TIMER, Receipt::Dropped, Receipt::Dropped, false},
    {"WM_CTLCOLORDLG", WM_CTLCOLORDLG, Receipt::Dropped, Receipt::Dropped, false},
    {"WM_CTLCOLORSTATIC", WM_CTLCOLORSTATIC, Receipt::Dropped, Receipt::Dropped, false},
    // Copied across with a send, as Windows does; never posted.
    {"WM_SETTEXT", WM_SETTEXT, Receipt::CopiedIn, Receipt::Dropped, true},
    {"WM_GETTEXT", WM_GETTEXT, Receipt::CopiedOut, Receipt::Dropped, true},
    {"WM_COPYDATA", WM_COPYDATA, Receipt::CopiedIn, Receipt::Dropped, true},
    // Pointers at structures: refused between programs.
    {"WM_SETTINGCHANGE", WM_SETTINGCHANGE, Receipt::Dropped, Receipt::Dropped, true},
    {"WM_GETMINMAXINFO", 0x0024, Receipt::Dropped, Receipt::Dropped, true},
    {"WM_DRAWITEM", 0x002B, Receipt::Dropped, Receipt::Dropped, true},
    {"WM_WINDOWPOSCHANGING", 0x0046, Receipt::Dropped, Receipt::Dropped, true},
    {"WM_WINDOWPOSCHANGED", WM_WINDOWPOSCHANGED, Receipt::Dropped, Receipt::Dropped, true},
    {"WM_NOTIFY", 0x004E, Receipt::Dropped, Receipt::Dropped, true},
    {"WM_NCCALCSIZE", 0x0083, Receipt::Dropped, Receipt::Dropped, true},
    {"WM_GETDLGCODE", 0x0087, Receipt::Dropped, Receipt::Dropped, true},
    {"EM_GETLINE", 0x00C4, Receipt::Dropped, Receipt::Dropped, true},
    {"LB_GETTEXT", 0x0189, Receipt::Dropped, Receipt::Dropped, true},
    {"WM_DEVICECHANGE", 0x0219, Receipt::Dropped, Receipt::Dropped, true},
    // A program's own marks.
    {"marked in-process only", kMarkedInProcessOnly, Receipt::Dropped, Receipt::Dropped, false},
    {"marked without parameters", kMarkedWithoutParameters, Receipt::Cleared, Receipt::Cleared, false},
    {"marked own news", kMarkedOwnNews, Receipt::Dropped, Receipt::Dropped, false},
};

TEST(MessageCrossing, EachMessageIsTakenFromAnotherProgramAsItsTableSays) {
  hu::MarkInProcessOnly(kMarkedInProcessOnly);
  hu::MarkCrossesWithoutParameters(kMarkedWithoutParameters);
  hu::MarkOwnNews(kMarkedOwnNews);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hu::ReceiptOf(c.message, true), c.sent);
    EXPECT_EQ(hu::ReceiptOf(c.message, false), c.posted);
    EXPECT_EQ(hu::SyncOnly(c.message), c.syncOnly);
  }
}

// What points at memory lives only as long as a send: posting it fails, as on Windows, to a
// window of this program as to any other.
class MessageCrossingPosts : public spy::Fixture {};

TEST_F(MessageCrossingPosts, APostOfAMessageThatPointsAtMemoryFails) {
  spy::Window target{"target", &log};
  HWND hwnd = spy::Create(target);
  ASSERT_TRUE(hwnd);
  for (UINT message : {UINT{WM_SETTEXT}, UINT{WM_GETTEXT}, UINT{WM_COPYDATA}, UINT{WM_WINDOWPOSCHANGED}}) {
    SCOPED_TRACE(message);
    SetLastError(0);
    EXPECT_FALSE(PostMessageW(hwnd, message, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MESSAGE_SYNC_ONLY));
    EXPECT_FALSE(SendNotifyMessageW(hwnd, message, 0, 0));
    EXPECT_FALSE(PostThreadMessageW(GetCurrentThreadId(), message, 0, 0));
  }
  EXPECT_TRUE(PostMessageW(hwnd, WM_USER, 0, 0));
}

}  // namespace
