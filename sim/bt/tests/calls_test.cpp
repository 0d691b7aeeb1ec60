// Calls: outgoing through dialling and alerting, incoming with caller identification, waiting
// calls, and the order of the connection and the call lists.
#include "stand_in_fixture.h"

namespace btsim::testing {
namespace {

using CallsTest = StackTest;

// Walks one call from dialling to its end. Each Expect takes the next event, so the order of the
// lines is the order the stack must keep.
TEST_F(CallsTest, OutgoingCallDialsAlertsGoesActiveAndEnds) {
  ASSERT_TRUE(Start());
  ConnectHandsFree();
  // The length counts the closing zero: "5551234" is 7 characters, so 8 is passed. The Dtmf calls
  // below do the same with 2 for one key.
  ASSERT_EQ(HFP_Dial("5551234", 8, 0), BT_STATUS_OK);
  ExpectCalls(Expect(BT_IND_HFP_CALL_STATE), {{BT_CALL_DIALING, "5551234"}});
  ExpectCalls(Expect(BT_IND_HFP_CALL_STATE), {{BT_CALL_ALERTING, "5551234"}});
  // The event is kept because list, direction and index are all checked on it. The first call has
  // index 1, not 0.
  const Event active = Expect(BT_IND_HFP_CALL_STATE);
  ExpectCalls(active, {{BT_CALL_ACTIVE, "5551234"}});
  EXPECT_EQ(active.Calls().aCalls[0].u4Direction, BT_CALL_DIR_OUTGOING);
  EXPECT_EQ(active.Calls().aCalls[0].u4Index, 1u);
  // The audio comes up after the active list; dialling and alerting bring no audio event here.
  Expect(BT_IND_HFP_AUDIO_ON);

  // The list asked for must agree with the last one the events gave.
  CallList list{};
  ASSERT_EQ(HFP_GetCallList(&list, 1), BT_STATUS_OK);
  ASSERT_EQ(list.u4Count, 1u);
  EXPECT_EQ(list.aCalls[0].u4Status, BT_CALL_ACTIVE);
  EXPECT_EQ(HFP_Dtmf("5", 2, 0), BT_STATUS_OK);
  // The call is still active, so the refusal is for the key 'x' and not for the state of the call.
  EXPECT_EQ(HFP_Dtmf("x", 2, 0), BT_STATUS_BAD_ARGUMENT);

  ASSERT_EQ(HFP_AudioConnection(0), BT_STATUS_OK);  // the driver takes the call on the handset
  Expect(BT_IND_HFP_AUDIO_OFF);
  ASSERT_EQ(HFP_AudioConnection(1), BT_STATUS_OK);
  Expect(BT_IND_HFP_AUDIO_ON);

  // The end of a call is told as an empty list, with the audio going off after it. A second
  // hang-up then finds nothing to end and fails.
  ASSERT_EQ(HFP_TerminateCall(0), BT_STATUS_OK);
  ExpectCalls(Expect(BT_IND_HFP_CALL_STATE), {});
  Expect(BT_IND_HFP_AUDIO_OFF);
  EXPECT_EQ(HFP_TerminateCall(0), BT_STATUS_FAILED);

  // Redial takes the last number again.
  ASSERT_EQ(HFP_ReDial(0), BT_STATUS_OK);
  // The list was empty before the redial, so the number comes from what the stack remembers and
  // not from a call still there.
  ExpectCalls(Expect(BT_IND_HFP_CALL_STATE), {{BT_CALL_DIALING, "5551234"}});
}

TEST_F(CallsTest, TheFarEndAnswersBusyOrWaitsAsTheScenarioSays) {
  struct Case {
    const char* outgoing;
    const char* then;  // a control verb after alerting, or nothing
    uint32_t last;     // the status of the last list, or 99 for an empty one
  };
  // A busy far end ends the call by itself after alerting, so that case has no verb. With "wait"
  // the call stays alerting until the verb answers it or hangs up.
  const Case cases[] = {
      {"busy", nullptr, 99}, {"wait", "remote-answer", BT_CALL_ACTIVE}, {"wait", "remote-hangup", 99}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.outgoing) + " " + (c.then ? c.then : ""));
    ASSERT_TRUE(Start(PhoneScenario(std::string("outgoing = ") + c.outgoing)));
    ConnectHandsFree();
    ASSERT_EQ(HFP_Dial("+4930123", 9, 0), BT_STATUS_OK);
    // The first list is the dialling one, which the test above checks; it is taken here to reach
    // the alerting one.
    Expect(BT_IND_HFP_CALL_STATE);
    const Event alerting = Expect(BT_IND_HFP_CALL_STATE);
    ExpectCalls(alerting, {{BT_CALL_ALERTING, "+4930123"}});
    // The leading + makes the number international. It counts as a character, so "+4930123" is
    // passed with 9: 8 and the closing zero.
    EXPECT_EQ(alerting.Calls().aCalls[0].u1NumberType, BT_NUMBER_INTERNATIONAL);
    if (c.then) {
      Fence();  // still alerting: nobody answered yet
      Ctl(c.then);
    }
    const Event last = Expect(BT_IND_HFP_CALL_STATE);
    if (c.last == 99)
      ExpectCalls(last, {});
    else
      ExpectCalls(last, {{c.last, "+4930123"}});
    // The far end's behaviour is read from the scenario at the start, so each case needs a stack
    // of its own.
    Stop();
  }
}

TEST_F(CallsTest, IncomingCallRingsShowsTheCallerAndIsAnswered) {
  ASSERT_TRUE(Start());
  ConnectHandsFree();
  Ctl("ring 5559876");
  const Event incoming = Expect(BT_IND_HFP_CALL_STATE);
  ExpectCalls(incoming, {{BT_CALL_INCOMING, "5559876"}});
  EXPECT_EQ(incoming.Calls().aCalls[0].u4Direction, BT_CALL_DIR_INCOMING);
  // The ring itself carries no data; the program learns the number from the call list before it
  // and the caller identification after it.
  EXPECT_FALSE(Expect(BT_IND_HFP_RING).hasData);
  ExpectCalls(Expect(BT_IND_HFP_CALLER_ID), {{BT_CALL_INCOMING, "5559876"}});  // the number with the ring
  Ctl("callerid");
  ExpectCalls(Expect(BT_IND_HFP_CALLER_ID), {{BT_CALL_INCOMING, "5559876"}});
  Ctl("ring");  // it rings on, with its number again
  Expect(BT_IND_HFP_RING);
  ExpectCalls(Expect(BT_IND_HFP_CALLER_ID), {{BT_CALL_INCOMING, "5559876"}});
  // A number given to callerid replaces the one in the call itself: the active list after the
  // answer shows UNKNOWN, not 5559876.
  Ctl("callerid UNKNOWN");
  ExpectCalls(Expect(BT_IND_HFP_CALLER_ID), {{BT_CALL_INCOMING, "UNKNOWN"}});

  ASSERT_EQ(HFP_AnswerCall(0), BT_STATUS_OK);
  ExpectCalls(Expect(BT_IND_HFP_CALL_STATE), {{BT_CALL_ACTIVE, "UNKNOWN"}});
  Expect(BT_IND_HFP_AUDIO_ON);
  Ctl("remote-hangup");
  ExpectCalls(Expect(BT_IND_HFP_CALL_STATE), {});
  Expect(BT_IND_HFP_AUDIO_OFF);
}

TEST_F(CallsTest, RejectedAndPhoneAnsweredCalls) {
  ASSERT_TRUE(Start());
  ConnectHandsFree();
  Ctl("ring 5559876");
  Expect(BT_IND_HFP_CALL_STATE);
  Expect(BT_IND_HFP_RING);
  Expect(BT_IND_HFP_CALLER_ID);
  // The audio was not up while the call rang, so a rejection gives the empty list and no audio
  // event.
  ASSERT_EQ(HFP_RejectCall(0), BT_STATUS_OK);
  ExpectCalls(Expect(BT_IND_HFP_CALL_STATE), {});

  // A caller who withholds the number rings without one, ringing on without one too.
  Ctl("ring");
  // The empty number also shows that 5559876 from the rejected call is not carried over. No caller
  // identification follows the ring.
  ExpectCalls(Expect(BT_IND_HFP_CALL_STATE), {{BT_CALL_INCOMING, ""}});
  Expect(BT_IND_HFP_RING);
  Ctl("ring");
  Expect(BT_IND_HFP_RING);
  Ctl("remote-hangup");
  ExpectCalls(Expect(BT_IND_HFP_CALL_STATE), {});

  Ctl("ring 5550001");
  Expect(BT_IND_HFP_CALL_STATE);
  Expect(BT_IND_HFP_RING);
  Expect(BT_IND_HFP_CALLER_ID);
  Ctl("remote-answer");  // taken on the handset
  ExpectCalls(Expect(BT_IND_HFP_CALL_STATE), {{BT_CALL_ACTIVE, "5550001"}});
  Expect(BT_IND_HFP_AUDIO_ON);
}

TEST_F(CallsTest, WaitingCallIsAcceptedInPlaceOfTheActiveOne) {
  ASSERT_TRUE(Start());
  ConnectHandsFree();
  Ctl("ring 5551111");
  Expect(BT_IND_HFP_CALL_STATE);
  Expect(BT_IND_HFP_RING);
  Expect(BT_IND_HFP_CALLER_ID);
  ASSERT_EQ(HFP_AnswerCall(0), BT_STATUS_OK);
  Expect(BT_IND_HFP_CALL_STATE);
  Expect(BT_IND_HFP_AUDIO_ON);

  Ctl("waiting 5552222");
  // The list keeps the active call first, though callerid below reports the waiting one.
  ExpectCalls(Expect(BT_IND_HFP_CALL_STATE), {{BT_CALL_ACTIVE, "5551111"}, {BT_CALL_WAITING, "5552222"}});
  Ctl("callerid");
  ExpectCalls(Expect(BT_IND_HFP_CALLER_ID), {{BT_CALL_WAITING, "5552222"}});  // the waiting caller first
  // This ends the active call and takes the waiting one in a single step: one list, with 5552222
  // alone in it.
  ASSERT_EQ(HFP_RelActiveAcceptOthers(0), BT_STATUS_OK);
  ExpectCalls(Expect(BT_IND_HFP_CALL_STATE), {{BT_CALL_ACTIVE, "5552222"}});

  // A waiting call answered keeps the first one on hold; ending the active one leaves it held.
  Ctl("waiting 5553333");
  Expect(BT_IND_HFP_CALL_STATE);
  ASSERT_EQ(HFP_AnswerCall(0), BT_STATUS_OK);
  ExpectCalls(Expect(BT_IND_HFP_CALL_STATE), {{BT_CALL_HELD, "5552222"}, {BT_CALL_ACTIVE, "5553333"}});
  Ctl("remote-hangup");
  ExpectCalls(Expect(BT_IND_HFP_CALL_STATE), {{BT_CALL_HELD, "5552222"}});
}

TEST_F(CallsTest, AfterALinkLossTheConnectionComesBeforeTheCallList) {
  ASSERT_TRUE(Start());
  ConnectHandsFree();
  Ctl("ring 5554444");
  Expect(BT_IND_HFP_CALL_STATE);
  Expect(BT_IND_HFP_RING);
  Expect(BT_IND_HFP_CALLER_ID);
  Ctl("remote-answer");
  Expect(BT_IND_HFP_CALL_STATE);
  Expect(BT_IND_HFP_AUDIO_ON);
  // The audio goes off before the link is reported lost. The call itself lives on in the phone,
  // and the list after the reconnection shows it active again without a new ring.
  Ctl("linklost");
  Expect(BT_IND_HFP_AUDIO_OFF);
  Expect(BT_IND_HFP_DISCONNECT, BT_STATUS_LINK_LOSS);
  Ctl("connect hfp");
  Expect(BT_IND_HFP_CONNECT);
  ExpectCalls(Expect(BT_IND_HFP_CALL_STATE), {{BT_CALL_ACTIVE, "5554444"}});
}

TEST_F(CallsTest, PhoneVerbsThatCannotBeDoneSaySoAndChangeNothing) {
  ASSERT_TRUE(Start());
  // The number is a good one, so the missing link is what refuses it.
  EXPECT_EQ(btsim::Control("ring 5551234"), "error: no hands-free link: connect first");
  ConnectHandsFree();
  // No call exists during these cases, and the ones that need a call rely on that. Replies are
  // compared whole, so a new verb or a changed wording must be carried over here.
  const std::pair<const char*, const char*> cases[] = {
      {"ring 12ab", "error: bad number '12ab' (digits, * and #, + first; at most 32)"},
      {"ring 1+2", "error: bad number '1+2' (digits, * and #, + first; at most 32)"},
      {"waiting 5551234", "error: no call is in progress: a caller rings (ring NUMBER)"},
      {"callerid", "error: no call is ringing or waiting"},
      {"remote-answer", "error: no call to answer"},
      {"remote-hangup", "error: no call"},
      {"audio loud", "error: takes on or off"},
      {"ring 1 2", "error: usage: ring [NUMBER]"},
      {"fly",
       "error: unknown verb 'fly'; verbs: pair | connect [hfp|hsp|a2dp|avrcp|dun] | disconnect [PROFILE] | "
       "linklost | ring [NUMBER] | callerid [NUMBER|UNKNOWN] | waiting NUMBER | remote-answer | remote-hangup | "
       "audio on|off | headset-key | stream play|pause | download-break [AFTER] | download-fail [AFTER] | "
       "scenario FILE | log [COUNT|all] | state"},
      {"download-break 1x", "error: bad count '1x'"},
  };
  for (const auto& [line, reply] : cases) EXPECT_EQ(btsim::Control(line), reply);
  Fence();
  // A bad or null number is a bad argument, while answering with no call there is a failure. The
  // empty list below shows that the refused dials left no call behind.
  EXPECT_EQ(HFP_Dial("12ab", 5, 0), BT_STATUS_BAD_ARGUMENT);
  EXPECT_EQ(HFP_Dial(nullptr, 0, 0), BT_STATUS_BAD_ARGUMENT);
  EXPECT_EQ(HFP_AnswerCall(0), BT_STATUS_FAILED);
  Fence();
  CallList list{};
  HFP_GetCallList(&list, 1);
  EXPECT_EQ(list.u4Count, 0u);
}

}  // namespace
}  // namespace btsim::testing
