// What of another program's messages reaches the phone program's windows: the stack's events and
// the call news come only from inside it, whatever their parameters; the shell's commands and
// notifications to it still come in as the shell sent them.
#include "bt/include/BtMessages.h"
#include "hu/message_crossing.h"
#include "shell/messages/BtToHome.h"
#include "shell/messages/ShellMessages.h"

#include <gtest/gtest.h>

#include <span>

namespace {

TEST(BtMessagesAcrossPrograms, TheStacksEventsAndTheCallNewsStayInsideWhileTheShellsMessagesComeIn) {
  MarkBtMessagesForTheLayer();
  for (std::span<const UINT> own :
       {std::span<const UINT>(kBtBlockMessages), std::span<const UINT>(kBtStackEventMessages),
        std::span<const UINT>(kBtCallNewsMessages)}) {
    for (UINT message : own) {
      SCOPED_TRACE(message);
      EXPECT_EQ(hu::ReceiptOf(message, true), hu::Receipt::Dropped);
      EXPECT_EQ(hu::ReceiptOf(message, false), hu::Receipt::Dropped);
    }
  }
  // The call news still goes out to every program's windows; the rest never leaves.
  for (UINT message : kBtCallNewsMessages) EXPECT_EQ(hu::CrossingOf(message), hu::Crossing::OwnNews) << message;
  for (UINT message : kBtStackEventMessages) EXPECT_EQ(hu::CrossingOf(message), hu::Crossing::InProcessOnly) << message;
  for (UINT message : {MSG_HOME_TO_BT_SHOW_A2DP, MSG_HOME_TO_BT_DISCONNECT, MSG_HOME_TO_BT_SHOW_MAIN,
                       MSG_HOME_TO_BT_HIDE_MAIN, MSG_HOME_TO_BT_MODY_TESTMODE, MSG_HOME_TO_BT_A2DP_CLOSE,
                       MSG_HOME_TO_BT_FOREGROUND, MSG_BT_RING, WM_USER_HIDEWINDOW, WM_USER_CLOSEPOPUP,
                       WM_USER_CLOCKTICK, WM_USER_VOLUME, WM_USER_SKINCHANGE, WM_MCU_BTKEY, WM_MCU_BACKSIGHT}) {
    SCOPED_TRACE(message);
    EXPECT_EQ(hu::ReceiptOf(message, true), hu::Receipt::AsSent);
    EXPECT_EQ(hu::ReceiptOf(message, false), hu::Receipt::AsSent);
  }
}

}  // namespace
