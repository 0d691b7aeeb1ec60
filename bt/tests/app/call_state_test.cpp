// The call state machine fed call lists directly: the transitions between the states, the numbers
// it keeps, and the broadcasts it sends.
#include "bt/testing/phone_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A test's shorthand for one entry of a call list. The number must not be null, since ListOf
// copies from it, but it only has to live until the list is built.
struct Call {
  uint32_t u4Status;
  const char* pszNumber;
};

// Builds the list as the stack would report it. Nothing checks the count against the size of
// aCalls, so a test must not name more calls than that array holds.
CallList ListOf(std::initializer_list<Call> calls) {
  CallList list{};
  for (const Call& call : calls) {
    // The count doubles as the next free index: three calls fill entries 0 to 2 and leave it at 3.
    CallListEntry& entry = list.aCalls[list.u4Count++];
    entry.u4Status = call.u4Status;
    // strncpy writes no terminator when the text fills the space, so the last byte is left to the
    // zero that list{} put there. A longer number is cut.
    std::strncpy(entry.szNumber, call.pszNumber, sizeof entry.szNumber - 1);
  }
  return list;
}

// Starts each test with a connected phone. A test then forces a state with From, or walks to it
// with Calls, and reads back the state, the numbers kept and the messages heard.
class CallStates : public bttest::PhoneTest {
protected:
  void SetUp() override {
    PhoneTest::SetUp();
    ConnectPhone();
  }
  // Sets the state directly, without the call list that would lead there. OnUi returns only when
  // the work is done, so the next delivery already meets this state.
  void From(uint32_t u4State) {
    OnUi([u4State] { g_CallStateMachine.SetCallState(u4State); });
  }
  // Delivers the calls as a change of call state. A list that comes with a caller identification
  // takes another message and is handled differently.
  void Calls(std::initializer_list<Call> calls) { DeliverCalls(BZ_IND_HFP_IND_CALL_STATE_CHANGE, ListOf(calls)); }
};

// One row: the state to start in, the call lists delivered one after the other, the state reached
// and how often two broadcasts were heard.
struct Transition {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters, digits and underscores.
  const char* name;
  uint32_t u4From;
  std::vector<std::vector<Call>> lists;
  uint32_t u4To;
  size_t ended;     // WM_TERMINIATE_CALL
  size_t speaking;  // WM_BT_SPEAKING
};

class CallStateTransitions : public CallStates, public ::testing::WithParamInterface<Transition> {};

// The broadcast counts are exact, so one sent twice fails as surely as one left out.
TEST_P(CallStateTransitions, Go) {
  const Transition& t = GetParam();
  From(t.u4From);
  for (const std::vector<Call>& calls : t.lists) {
    CallList list{};
    // ListOf takes an initializer list, which a vector cannot become, so each call is turned into
    // a list of one and its entry copied over.
    for (const Call& call : calls) list.aCalls[list.u4Count++] = ListOf({call}).aCalls[0];
    DeliverCalls(BZ_IND_HFP_IND_CALL_STATE_CHANGE, list);
  }
  EXPECT_EQ(State(), t.u4To);
  EXPECT_EQ(Heard(WM_TERMINIATE_CALL).size(), t.ended);
  EXPECT_EQ(Heard(WM_BT_SPEAKING).size(), t.speaking);
}

// kActive and kHeld are the first call in two conditions, kWaiting and kTaken the second before
// and after it is answered. So {kHeld, kTaken} reads as: 5551234 put on hold, 5550002 being spoken
// to.
constexpr Call kActive{BT_CALL_ACTIVE, "5551234"};
constexpr Call kHeld{BT_CALL_HELD, "5551234"};
constexpr Call kWaiting{BT_CALL_WAITING, "5550002"};
constexpr Call kTaken{BT_CALL_ACTIVE, "5550002"};
constexpr Call kRinging{BT_CALL_INCOMING, "5559876"};

// A row with {{}} delivers one empty list, the phone reporting no calls; it is not a row without
// deliveries. WM_BT_SPEAKING is expected only where an active call is found from idle: taking a
// waiting call leads to active or several calls without it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CallStateTransitions,
    ::testing::Values(
        Transition{
            "a_call_ringing_during_a_call_ends_it_first", CALL_STATE_ACTIVE, {{kRinging}}, CALL_STATE_INCOMING, 1, 0},
        Transition{
            "a_call_ringing_while_dialling_ends_that", CALL_STATE_OUTGOING, {{kRinging}}, CALL_STATE_INCOMING, 1, 0},
        Transition{"an_active_call_found_idle", CALL_STATE_IDLE, {{kActive}}, CALL_STATE_ACTIVE, 0, 1},
        Transition{"a_second_call_waits", CALL_STATE_ACTIVE, {{kActive, kWaiting}}, CALL_STATE_WAITING, 0, 0},
        Transition{"it_keeps_waiting", CALL_STATE_WAITING, {{kActive, kWaiting}}, CALL_STATE_WAITING, 0, 0},
        Transition{"taken_while_the_first_is_held", CALL_STATE_WAITING, {{kHeld, kTaken}}, CALL_STATE_MULTI_CALL, 0, 0},
        Transition{"taken_after_the_first_ended", CALL_STATE_WAITING, {{kTaken}}, CALL_STATE_ACTIVE, 0, 0},
        Transition{"all_ended_while_one_waited", CALL_STATE_WAITING, {{}}, CALL_STATE_IDLE, 1, 0},
        Transition{
            "all_ended_while_a_waiting_one_was_answered", CALL_STATE_WAITING_ANSWER, {{}}, CALL_STATE_IDLE, 1, 0},
        Transition{"all_of_several_ended", CALL_STATE_MULTI_CALL, {{}}, CALL_STATE_IDLE, 1, 0},
        Transition{"one_of_several_ends", CALL_STATE_MULTI_CALL, {{kActive}}, CALL_STATE_ACTIVE, 0, 0},
        Transition{
            "the_answer_of_a_waiting_call", CALL_STATE_WAITING_ANSWER, {{kHeld, kTaken}}, CALL_STATE_MULTI_CALL, 0, 0},
        Transition{"a_held_call_alone_changes_nothing", CALL_STATE_MULTI_CALL, {{kHeld}}, CALL_STATE_MULTI_CALL, 0, 0}),
    [](const ::testing::TestParamInfo<Transition>& info) { return std::string(info.param.name); });

// The link lost with a call dialled, ringing or up ends the call for the windows and the shell as
// a hang-up does, once; the shell then tells the car. Without a call the link only goes.
struct LinkLoss {
  const char* name;
  uint32_t u4From;
  size_t ended;  // WM_TERMINIATE_CALL
};

class LinkLossInEachState : public CallStates, public ::testing::WithParamInterface<LinkLoss> {};

// Only the state is forced and no list is delivered, so the end of the call has to follow from the
// state alone.
TEST_P(LinkLossInEachState, EndsTheCallThereIs) {
  From(GetParam().u4From);
  Control("linklost");
  // The loss arrives through the stack, after Control has returned. Counting before this wait
  // could miss the broadcast.
  ASSERT_TRUE(WaitForState(CALL_STATE_NO_LINK));
  EXPECT_EQ(Heard(WM_TERMINIATE_CALL).size(), GetParam().ended);
  OnUi([] {
    EXPECT_EQ(g_pBtAppPacket->m_fgLinkLost, 0u) << "dealt with";
    EXPECT_EQ(g_CallApp.m_fgNoCall, 1u);
  });
}

// CALL_STATE_NO_LINK is not among the starting states: the wait for it would be met before the
// loss had been handled.
INSTANTIATE_TEST_SUITE_P(States, LinkLossInEachState,
                         ::testing::Values(LinkLoss{"idle", CALL_STATE_IDLE, 0},
                                           LinkLoss{"dialling", CALL_STATE_OUTGOING, 1},
                                           LinkLoss{"ringing", CALL_STATE_INCOMING, 1},
                                           LinkLoss{"ringing_with_its_number", CALL_STATE_INCOMING_QUERY, 1},
                                           LinkLoss{"talking", CALL_STATE_ACTIVE, 1},
                                           LinkLoss{"a_call_waiting", CALL_STATE_WAITING, 1},
                                           LinkLoss{"a_waiting_call_answered", CALL_STATE_WAITING_ANSWER, 1},
                                           LinkLoss{"several_calls", CALL_STATE_MULTI_CALL, 1}),
                         [](const ::testing::TestParamInfo<LinkLoss>& info) { return std::string(info.param.name); });

// Three lists walk through dialling, talking and waiting because each step fills another field:
// the dialled number, the number talked to and the waiting caller's. Each keeps 32 of the 150
// digits.
TEST_F(CallStates, NumbersLongerThanTheirFieldsAreCut) {
  const std::string longNumber(150, '7');
  Calls({{BT_CALL_DIALING, longNumber.c_str()}});
  ASSERT_EQ(State(), CALL_STATE_OUTGOING);
  Calls({{BT_CALL_ACTIVE, longNumber.c_str()}});
  ASSERT_EQ(State(), CALL_STATE_ACTIVE);
  // The active call now has a short number, yet the talk number is expected to stay the long one,
  // cut: a call that starts waiting does not rewrite it.
  Calls({{BT_CALL_ACTIVE, "5551234"}, {BT_CALL_WAITING, longNumber.c_str()}});
  ASSERT_EQ(State(), CALL_STATE_WAITING);
  OnUi([] {
    for (const char* pszField : {g_CallApp.m_szOutNumber, g_CallApp.m_szTalkNumber, g_CallApp.m_szInNumber})
      EXPECT_EQ(std::string(pszField), std::string(32, '7'));
  });
}

// The waiting call stands third, behind a held one, so the caller has to be chosen by status;
// taking the second entry would give 5553333.
TEST_F(CallStates, TheWaitingCallerIsTheOneWaiting) {
  From(CALL_STATE_ACTIVE);
  Calls({{BT_CALL_ACTIVE, "5551234"}, {BT_CALL_HELD, "5553333"}, {BT_CALL_WAITING, "5550002"}});
  EXPECT_EQ(State(), CALL_STATE_WAITING);
  OnUi([] { EXPECT_STREQ(g_CallApp.m_szInNumber, "5550002"); });
}

// The held first entry and the active one with an empty number are both passed over, which leaves
// 5554444 from the third.
TEST_F(CallStates, SeveralCallsShowTheFirstActiveOneWithANumber) {
  From(CALL_STATE_ACTIVE);
  Calls({{BT_CALL_HELD, "5553333"}, {BT_CALL_ACTIVE, ""}, {BT_CALL_ACTIVE, "5554444"}});
  EXPECT_EQ(State(), CALL_STATE_MULTI_CALL);
  OnUi([] { EXPECT_STREQ(g_CallApp.m_szTalkNumber, "5554444"); });
}

// An empty list says that there is no call, so ringing falls back to idle. An identification
// without a list says nothing about the calls, so the ringing goes on to the next state, but with
// no number to announce.
TEST_F(CallStates, ACallerIdentificationWithoutCallsEndsTheRinging) {
  From(CALL_STATE_INCOMING);
  DeliverCalls(WM_BT_CALLER_ID_IND, CallList{});
  EXPECT_EQ(State(), CALL_STATE_IDLE);
  From(CALL_STATE_INCOMING);
  OnUi([] { g_CallApp.HandleEvent(WM_BT_CALLER_ID_IND, 0, 0); });
  EXPECT_EQ(State(), CALL_STATE_INCOMING_QUERY) << "an identification without a list";
  EXPECT_TRUE(Heard(WM_BT_CALLIN).empty());
}

// 12 lies past the last state. All steps share one turn of the UI thread, so no message of the
// stack can change the state between them.
TEST_F(CallStates, UnknownIdentifiersSelectNoLink) {
  OnUi([] {
    g_CallStateMachine.SetCallState(12);
    EXPECT_EQ(State(), CALL_STATE_NO_LINK);
    g_CallStateMachine.SetCallState(CALL_STATE_WAITING);
    g_CallStateMachine.GetCallState()->OnFetchNumber();
    EXPECT_EQ(State(), CALL_STATE_WAITING_ANSWER);
    g_CallStateMachine.SetCallState(CALL_STATE_NO_LINK);
    g_CallStateMachine.GetCallState()->OnReset();
    EXPECT_EQ(State(), CALL_STATE_NO_LINK);
  });
}

// Everything happens in one turn of the UI thread: the message loop cannot dispatch a paint in
// between, which could clear the update region by itself.
TEST_F(CallStates, TheRepaintObjectOnlyTakesThePendingPaintAsDone) {
  OnUi([this] {
    BtRepaintApp& repaint = g_pBtAppPacket->m_RepaintApp;
    EXPECT_EQ(repaint.Init(), 1);
    EXPECT_EQ(repaint.GetAppCode(), GAPP_REPAINT);
    InvalidateRect(m_hWnd, nullptr, FALSE);
    RECT rect;
    // Another message must leave the region pending; only GAPP_MSG_VALIDATE empties it, after
    // which GetUpdateRect returns FALSE.
    repaint.HandleEvent(11, 0, 0);
    EXPECT_TRUE(GetUpdateRect(m_hWnd, &rect, FALSE));
    repaint.HandleEvent(GAPP_MSG_VALIDATE, 0, 0);
    EXPECT_FALSE(GetUpdateRect(m_hWnd, &rect, FALSE));
  });
}

}  // namespace
