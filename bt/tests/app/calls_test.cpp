// Calls with the stand-in phone: what the call state machine makes of them, what the windows and
// the shell hear, and what the audio driver is told.
#include "bt/testing/phone_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Params = bttest::PhoneTest::Params;

class Calls : public bttest::PhoneTest {
protected:
  // The dial pad's part of an outgoing call.
  void Dial(const char* pszNumber) {
    // The flag and the request go in one turn of the UI thread, so that the handlers of the
    // stack's answers, which run there too, find the flag set.
    OnUi([&] {
      g_CallApp.m_fgDialing = 1;
      Stack().HFP_Dial(pszNumber);
    });
  }
  // A call from 5559876 rings and its number is known.
  void RingWithNumber() {
    Control("ring 5559876");
    ASSERT_TRUE(WaitForState(CALL_STATE_INCOMING_QUERY));
  }
  // A call to 5551234 is in progress when 5550002 calls.
  void CallWaits() {
    // The first call has to be active before the second one comes, or the second would not be a
    // waiting call.
    ConnectPhone("outgoing = answer\n");
    Dial("5551234");
    ASSERT_TRUE(WaitForState(CALL_STATE_ACTIVE));
    Control("waiting 5550002");
    ASSERT_TRUE(WaitForState(CALL_STATE_WAITING));
  }
  // Hides the fixture's function of the same name and gives the number of lines instead. The
  // qualified name is needed, or the function would call itself. The text may stand anywhere in a
  // line, and the log grows through the whole test.
  size_t Logged(const std::string& prefix) { return StackTest::Logged(prefix).size(); }
};

// Follows one call through its whole life. The number moves from the dialled field to the talk
// field when the call is answered, and m_fgNoCall stays 1 until then: a call that is only dialled
// does not count as one.
TEST_F(Calls, AnOutgoingCallIsSetUpAnsweredAndEnded) {
  ConnectPhone("outgoing = wait\n");
  Dial("5551234");
  ASSERT_TRUE(WaitForState(CALL_STATE_OUTGOING));
  OnUi([] {
    EXPECT_STREQ(g_CallApp.m_szOutNumber, "5551234");
    EXPECT_EQ(g_CallApp.m_fgDialing, 0u) << "a single call in the list";
    EXPECT_EQ(g_CallApp.m_fgNoCall, 1u);
  });
  EXPECT_EQ(Heard(EVT_CALLOUT_IND_SHOWDLG), (std::vector<Params>{{BT_CALL_DISPLAY_DIALING, 0}}))
      << "once, though dialling and alerting came";

  Control("remote-answer");
  ASSERT_TRUE(WaitForState(CALL_STATE_ACTIVE));
  // The audio is reported apart from the call state, so reaching the active state does not mean
  // that it has come.
  ASSERT_TRUE(WaitFor([] { return g_pBtAppPacket->m_fgCallAudio == 1; })) << "the call audio came to the car";
  OnUi([] {
    EXPECT_STREQ(g_CallApp.m_szTalkNumber, "5551234");
    EXPECT_EQ(g_CallApp.m_fgNoCall, 0u);
  });
  EXPECT_EQ(Heard(WM_BT_SPEAKING), (std::vector<Params>{{BT_CALL_WENT_OUT, 0}})) << "placed here";

  Control("remote-hangup");
  ASSERT_TRUE(WaitForState(CALL_STATE_IDLE));
  EXPECT_EQ(Heard(WM_TERMINIATE_CALL), (std::vector<Params>{{0, 0}}));
  OnUi([] { EXPECT_EQ(g_CallApp.m_fgNoCall, 1u); });
  EXPECT_EQ(CallFlags(), (std::vector<int>{1, 1, 1, 0})) << "dialling, alerting, active, then none";
  EXPECT_TRUE(Heard(WM_BT_CALLIN).empty());
}

// The ring comes first without a number, then two identifications follow. The first moves the
// state on and announces the caller; the second must change nothing.
TEST_F(Calls, AnIncomingCallIsAnnouncedOnceAnsweredAndEnded) {
  ConnectPhone();
  Control("ring");
  ASSERT_TRUE(WaitForState(CALL_STATE_INCOMING));
  ASSERT_TRUE(WaitFor([this] { return Logged("call HFP_Ring 0") == 1; }));
  EXPECT_EQ(Heard(MSG_BT_RING).size(), 1u) << "the music and the shell hear it before the ring";
  EXPECT_EQ(Logged("call HFP_AudioConnection"), 0u) << "no call audio in the car yet";
  EXPECT_TRUE(Heard(WM_BT_CALLIN).empty()) << "the number is not known yet";

  Control("callerid 5559876");
  ASSERT_TRUE(WaitForState(CALL_STATE_INCOMING_QUERY));
  Control("callerid");
  // The second identification leaves the state as it was, so there is no change of state to wait
  // for; the log's count of two shows that it came.
  ASSERT_TRUE(WaitFor([this] { return Logged("ind HFP_CALLER_ID") == 2; }));
  OnUi([] { EXPECT_STREQ(g_CallApp.m_szInNumber, "5559876"); });
  EXPECT_EQ(Heard(WM_BT_CALLIN), (std::vector<Params>{{BT_CALL_DISPLAY_INCOMING, 0}})) << "shown once";

  OnUi([] { Stack().HFP_AnswerCall(); });
  ASSERT_TRUE(WaitForState(CALL_STATE_ACTIVE));
  EXPECT_EQ(Heard(WM_BT_SPEAKING), (std::vector<Params>{{BT_CALL_CAME_IN, 0}})) << "it came in";
  OnUi([] { EXPECT_STREQ(g_CallApp.m_szTalkNumber, "5559876"); });

  Control("remote-hangup");
  ASSERT_TRUE(WaitForState(CALL_STATE_IDLE));
  EXPECT_EQ(Heard(WM_TERMINIATE_CALL).size(), 1u);
  // Five events give three flags: the ring 1, the answer 1, the hang-up 0. The two identifications
  // add none.
  EXPECT_EQ(CallFlags(), (std::vector<int>{1, 1, 0}));
}

// UNKNOWN still counts as the identification, so the state moves on, but nothing is shown. The
// real number that follows comes too late: it is neither kept nor announced.
TEST_F(Calls, ACallerWithoutANumberIsNeverAnnounced) {
  ConnectPhone();
  Control("ring");
  ASSERT_TRUE(WaitForState(CALL_STATE_INCOMING));
  Control("callerid UNKNOWN");
  ASSERT_TRUE(WaitForState(CALL_STATE_INCOMING_QUERY));
  Control("callerid 5559876");
  ASSERT_TRUE(WaitFor([this] { return Logged("ind HFP_CALLER_ID") == 2; }));
  EXPECT_TRUE(Heard(WM_BT_CALLIN).empty());
  OnUi([] { EXPECT_STREQ(g_CallApp.m_szInNumber, "UNKNOWN") << "the ringing state keeps the first identification"; });
}

// The call was never active, so no speaking message is heard, yet the caller's number still ends
// up in the talk field.
TEST_F(Calls, ARejectedCallEndsAsTheNumberOfTheCall) {
  ConnectPhone();
  RingWithNumber();
  OnUi([] { Stack().HFP_RejectCall(); });
  ASSERT_TRUE(WaitForState(CALL_STATE_IDLE));
  EXPECT_EQ(Heard(WM_TERMINIATE_CALL).size(), 1u);
  EXPECT_TRUE(Heard(WM_BT_SPEAKING).empty());
  OnUi([] { EXPECT_STREQ(g_CallApp.m_szTalkNumber, "5559876") << "the call history shows whom it was"; });
  EXPECT_EQ(CallFlags(), (std::vector<int>{1, 0}));
}

// Taking the waiting call while releasing the first leads from waiting straight to active, without
// passing through idle.
TEST_F(Calls, AWaitingCallWaitsUntilItIsTakenAndTheCallGoesOn) {
  CallWaits();
  ASSERT_TRUE(WaitFor([this] { return Logged("ind HFP_CALL_STATE 0 calls=2") == 1; }));
  OnUi([] {
    EXPECT_EQ(State(), CALL_STATE_WAITING) << "an active and a waiting call: it still waits";
    EXPECT_STREQ(g_CallApp.m_szInNumber, "5550002");
    EXPECT_STREQ(g_CallApp.m_szTalkNumber, "5551234");
  });

  // The first call ends and the waiting one is taken: the call in progress is that one.
  OnUi([] { Stack().HFP_RelActiveAcceptOthers(); });
  ASSERT_TRUE(WaitForState(CALL_STATE_ACTIVE));
  Control("remote-hangup");
  ASSERT_TRUE(WaitForState(CALL_STATE_IDLE));
  // Counted over the whole test: the release of the first call sent no end, only the hang-up of
  // the second did. The single speaking message likewise belongs to the first call.
  EXPECT_EQ(Heard(WM_TERMINIATE_CALL).size(), 1u) << "the live call ended as a call";
  EXPECT_EQ(Heard(WM_BT_SPEAKING).size(), 1u);
}

// The caller of the call in progress hangs up while another waits: the waiting call rings on as
// any incoming call, announced with its number, and Answer takes it.
TEST_F(Calls, AWaitingCallLeftAloneRingsAsAnIncomingCall) {
  CallWaits();
  Control("remote-hangup");
  // The caller's number is already known from the waiting, so the state goes directly to the one
  // that follows an identification.
  ASSERT_TRUE(WaitForState(CALL_STATE_INCOMING_QUERY));
  OnUi([] {
    EXPECT_STREQ(g_CallApp.m_szInNumber, "5550002");
    EXPECT_EQ(g_CallApp.m_fgNoCall, 1u);
  });
  EXPECT_EQ(Heard(WM_TERMINIATE_CALL).size(), 1u) << "the first call ended for the windows and the shell";
  EXPECT_EQ(Heard(WM_BT_CALLIN), (std::vector<Params>{{BT_CALL_DISPLAY_INCOMING, 0}}))
      << "the waiting caller is announced";

  OnUi([] { Stack().HFP_AnswerCall(); });
  ASSERT_TRUE(WaitForState(CALL_STATE_ACTIVE));
  OnUi([] { EXPECT_STREQ(g_CallApp.m_szTalkNumber, "5550002"); });
  EXPECT_EQ(Heard(WM_BT_SPEAKING), (std::vector<Params>{{BT_CALL_WENT_OUT, 0}, {BT_CALL_CAME_IN, 0}}))
      << "the first placed here, the second came in";
}

// The first call stays on hold and is still listed, so the state is several calls, and the talk
// number has to follow the active call, not the older one.
TEST_F(Calls, AnsweringTheWaitingCallHoldsTheFirstAsSeveralCalls) {
  CallWaits();
  OnUi([] { Stack().HFP_AnswerCall(); });
  ASSERT_TRUE(WaitForState(CALL_STATE_MULTI_CALL));
  OnUi([] {
    EXPECT_STREQ(g_CallApp.m_szTalkNumber, "5550002") << "the active one of the two";
    EXPECT_EQ(g_CallApp.m_fgNoCall, 0u);
  });
}

// One key has two meanings, chosen by the call state: it answers a ringing call and ends an active
// one. The test has to see the active state before the second press, or that press could still be
// taken for an answer.
TEST_F(Calls, TheHeadsetKeyAnswersTheRingingCallAndEndsTheActiveOne) {
  ConnectPhone();
  Control("connect hsp");
  ASSERT_TRUE(WaitFor([] { return (g_pBtAppPacket->GetProfileFlags() & BT_PROFILE_HSP_CONNECTED) != 0; }));
  Control("ring 5559876");
  ASSERT_TRUE(WaitForState(CALL_STATE_INCOMING_QUERY));
  ASSERT_TRUE(WaitFor([this] { return Logged("call HSPG_Ring 0") == 1; })) << "with a headset it rings there";
  EXPECT_EQ(Logged("call HFP_Ring"), 0u);
  EXPECT_TRUE(Heard(MSG_BT_RING).empty());

  Control("headset-key");
  ASSERT_TRUE(WaitForState(CALL_STATE_ACTIVE));
  Control("headset-key");
  ASSERT_TRUE(WaitForState(CALL_STATE_IDLE));
  EXPECT_EQ(Logged("call HFP_AnswerCall 0"), 1u);
  EXPECT_EQ(Logged("call HFP_TerminateCall 0"), 1u);
}

// Sets every state by its number and presses the key in it. The table is indexed by state, and an
// empty text means that no request is made.
TEST_F(Calls, TheHeadsetKeyInEachState) {
  ConnectPhone();
  Control("connect hsp");
  ASSERT_TRUE(WaitFor([] { return (g_pBtAppPacket->GetProfileFlags() & BT_PROFILE_HSP_CONNECTED) != 0; }));
  // The stand-in has no call: each request is logged and refused, which is all this looks at.
  const char* const expected[CALL_STATE_COUNT] = {"",          "", "terminate", "",         "answer",
                                                  "terminate", "", "answer",    "terminate"};
  for (uint32_t u4State = 0; u4State < CALL_STATE_COUNT; ++u4State) {
    // The log is never cleared between the rounds, so a request shows only as a growth over these
    // counts.
    const size_t answers = Logged("call HFP_AnswerCall"), ends = Logged("call HFP_TerminateCall");
    OnUi([u4State] {
      // State and key share one turn of the UI thread, so that no report of the stack can replace
      // the forced state before the key is handled.
      g_CallStateMachine.SetCallState(u4State);
      g_CallApp.HandleEvent(WM_BT_HEADSET_KEY_IND, 0, 0);
    });
    const std::string did = Logged("call HFP_AnswerCall") > answers   ? "answer"
                            : Logged("call HFP_TerminateCall") > ends ? "terminate"
                                                                      : "";
    EXPECT_EQ(did, expected[u4State]) << "state " << u4State;
  }

  Control("disconnect hsp");
  ASSERT_TRUE(WaitFor([] { return (g_pBtAppPacket->GetProfileFlags() & BT_PROFILE_HSP_CONNECTED) == 0; }));
  // The active state is used because there the key does end the call while the headset is linked;
  // the missing link is then the only reason for the unchanged count.
  const size_t ends = Logged("call HFP_TerminateCall");
  OnUi([] {
    g_CallStateMachine.SetCallState(CALL_STATE_ACTIVE);
    g_CallApp.HandleEvent(WM_BT_HEADSET_KEY_IND, 0, 0);
  });
  EXPECT_EQ(Logged("call HFP_TerminateCall"), ends) << "without the headset link the key means nothing";
}

TEST_F(Calls, ALinkLostDuringACallEndsItAndLeavesNoCallBehind) {
  ConnectPhone("outgoing = answer\n");
  Dial("5551234");
  ASSERT_TRUE(WaitForState(CALL_STATE_ACTIVE));
  // Reading the flags also takes them away. This throws out those of the call's start, so that the
  // last check sees only what the loss of the link added.
  CallFlags();
  Control("linklost");
  ASSERT_TRUE(WaitForState(CALL_STATE_NO_LINK));
  OnUi([] {
    EXPECT_EQ(g_pBtAppPacket->m_fgLinkLost, 0u) << "dealt with";
    EXPECT_EQ(g_CallApp.m_fgNoCall, 1u);
    EXPECT_EQ(g_CallList.u4Count, 0u);
  });
  EXPECT_EQ(Heard(WM_TERMINIATE_CALL).size(), 1u) << "the call ended, for the windows and the shell";
  EXPECT_EQ(CallFlags(), std::vector<int>{0}) << "the audio driver no longer waits for a call";
}

// The call was never answered, but its end is broadcast once all the same, and the flags are 1 for
// the ring and 0 for the loss.
TEST_F(Calls, ALinkLostWhileACallRingsEndsThatCall) {
  ConnectPhone();
  RingWithNumber();
  Control("linklost");
  ASSERT_TRUE(WaitForState(CALL_STATE_NO_LINK));
  EXPECT_EQ(Heard(WM_TERMINIATE_CALL).size(), 1u);
  EXPECT_EQ(CallFlags(), (std::vector<int>{1, 0}));
}

// The call stays unanswered here, which shows that the headset's audio changes hands on dialling
// and not on the answer.
TEST_F(Calls, MusicOverTheHeadsetGivesWayToACall) {
  ConnectPhone("outgoing = wait\n");
  Control("connect hsp");
  Control("connect a2dp");
  Control("stream play");
  // The links and the stream come up after Control has returned. Without both bits set there would
  // be no music that has to give way.
  ASSERT_TRUE(WaitFor([] {
    const uint32_t mask = g_pBtAppPacket->GetProfileFlags();
    return (mask & BT_PROFILE_HSP_CONNECTED) && (mask & BT_PROFILE_A2DP_STREAM);
  }));
  Dial("5551234");
  ASSERT_TRUE(WaitForState(CALL_STATE_OUTGOING));
  // At least one line is enough, as the request may be repeated. The request with 1 belongs to the
  // call; the one with 0 must follow once the state is idle.
  ASSERT_TRUE(WaitFor([this] { return Logged("call HSPG_AudioConnection 1 0") >= 1; }));
  ASSERT_TRUE(WaitFor([] { return g_fgHspAudio == 1; }));
  Control("remote-hangup");
  ASSERT_TRUE(WaitForState(CALL_STATE_IDLE));
  ASSERT_TRUE(WaitFor([this] { return Logged("call HSPG_AudioConnection 0 0") >= 1; }))
      << "without a call the headset plays the music again";
}

}  // namespace
