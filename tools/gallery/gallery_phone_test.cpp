// The phone's screens in the gallery, in English and in Chinese: from the dial pad through a call
// of each kind to its lists, then with the phone's book downloaded, its music playing, the
// reverse gear engaged during a call, and the phone gone.
#include "gallery_fixture.h"

#include <string>
#include <utility>

namespace gallery {

namespace {

// The phone's lists draw their selected entry in blue, as their design fixes.
const Designed kSelectedEntry = {"the phone's lists draw their selected entry in blue", {"#0000FF on #22303C"}};

}  // namespace

// Both fixtures run the same walk, so its steps have to hold in either language: keys are tapped
// by position, and the texts looked for on the screen are digits, names or a pair with one wording
// for each language.
TEST_F(Gallery, ThePhone) { PhoneStates(); }

TEST_F(GalleryInChinese, ThePhone) { PhoneStates(); }

TEST_F(Gallery, ThePhonesBookMusicAndReverse) { PhoneMediaStates(); }

TEST_F(GalleryInChinese, ThePhonesBookMusicAndReverse) { PhoneMediaStates(); }

// An ASSERT that fails returns from this function at once, so the pictures after it are not taken.
// The steps build on each other: the history near the end is checked for both calls made before
// it.
void Gallery::PhoneStates() {
  EnterMode(4);
  ASSERT_TRUE(WaitUntil([&] { return PhoneInFront(); }));
  Photograph("30-phone-pad", {"The phone, connected: its dial pad", "the MCU enters mode 4"});
  // Three taps at one point type 111, the number the pictures and the history are then checked
  // for.
  for (const auto& [x, y] : {std::pair{110, 177}, std::pair{110, 177}, std::pair{110, 177}}) ASSERT_EQ(TapAt(x, y), 0);
  ASSERT_EQ(TapAt(440, 177), 0);
  ASSERT_TRUE(WaitUntil([&] { return StackLogged("call HFP_Dial"); }));
  // Taken before remote-answer is sent, so the call is still being dialled here.
  Photograph("31-phone-dialling",
             {"111 typed on the pad and called; the far end not answering yet", "the stack logs HFP_Dial"},
             {.shows = {ShowsTextWith("the number called", "111")}});
  ASSERT_EQ(BtCtl({"remote-answer"}), 0);
  // The last byte brings the sum of the bytes after 55 to zero modulo 256: 03+10+02+05 is 1A in
  // hex, and 1A+E6 is 100. The fifth byte follows the call: 05 is awaited once it is answered, 04
  // when it rings, 02 after the hang-up.
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 02 05 E6"); }));
  // The frame alone does not tell that the clock on the screen is going, which the picture has to
  // show.
  ASSERT_TRUE(WaitUntil([&] { return CallClockRuns(); })) << "the call clock runs";
  Photograph("32-phone-talking", {"The far end answers: a call, its clock running", "btsim ctl remote-answer"},
             {.shows = {ShowsTextWith("the number called", "111")}});
  ASSERT_EQ(BtCtl({"remote-hangup"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 02 02 E9"); }));

  ASSERT_EQ(BtCtl({"ring", "5551234"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 02 04 E7"); }));
  Photograph("33-phone-incoming", {"The phone rings with Anna Berg's number", "btsim ctl ring 5551234"},
             {.shows = {ShowsTextWith("the caller's number", "5551234")}});
  ASSERT_EQ(TapAt(540, 237), 0);
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 02 05 E6"); }));
  ASSERT_TRUE(WaitUntil([&] { return CallClockRuns(); })) << "the call clock runs";
  Photograph("34-phone-answered", {"The incoming call answered on the pad, its clock running", "the pad's Answer key"},
             {.shows = {ShowsTextWith("the caller's number", "5551234")}});
  ASSERT_EQ(BtCtl({"remote-hangup"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 02 02 E9"); }));

  // The tabs stand 98 pixels apart on one row: x is 154, 252, 350 and 448.
  ASSERT_TRUE(TapOpens(154, 440));
  Photograph("35-phone-contacts", {"The menu bar's Contacts, before the phone book is downloaded", "tab at (154,440)"},
             {.designed = {{"the empty list says so in Chinese, 当前无记录, in either language", {}}}});
  // The call that rang is looked for by its name, the dialled one by its digits.
  ASSERT_TRUE(TapOpens(252, 440));
  Photograph("36-phone-history", {"The menu bar's History: the calls, the first one selected", "tab at (252,440)"},
             {.shows = {ShowsTexts("the calls", {"Anna Berg", "111"})}, .designed = {kSelectedEntry}});
  ASSERT_TRUE(TapOpens(448, 440));
  Photograph("37-phone-settings", {"The menu bar's Settings: the Bluetooth settings", "tab at (448,440)"},
             {.designed = {{"the auto-answer switch's label, 来电自动接听, is Chinese in either language", {}}}});
  ASSERT_TRUE(TapOpens(350, 440));
  Photograph("38-phone-music", {"The menu bar's Music, the phone's music not connected", "tab at (350,440)"});
}

void Gallery::PhoneMediaStates() {
  EnterMode(4);
  ASSERT_TRUE(WaitUntil([&] { return PhoneInFront(); }));

  ASSERT_TRUE(TapOpens(154, 440));
  // The log's length before the tap: searching from here, an older line cannot pass for this
  // download's end.
  size_t mark = Stack().size();
  ASSERT_EQ(TapAt(105, 124), 0);
  ASSERT_TRUE(WaitUntil([&] { return Stack().find("ind PBMGR_DONE 0 list=64 count=2", mark) != std::string::npos; }));
  // The stack's report comes before the list need be on the screen, so the picture also waits for
  // a number from the book to be drawn.
  ASSERT_TRUE(WaitUntil([&] { return m_texts->Holds(Front().hwnd, "5559876"); })) << "the book's list drawn";
  Photograph(
      "70-phone-book", {"Contacts, then Download: the phone's two contacts", "the book's Download key"},
      {.shows = {ShowsTexts("the contacts", {"Anna Berg", "Bo Lind", "5559876"})}, .designed = {kSelectedEntry}});

  // Marked before the music screen opens, because that screen may connect the link itself; a mark
  // taken after it could miss the connect line.
  mark = Stack().size();
  ASSERT_TRUE(TapOpens(350, 440));
  // The music screen opens the phone's music link itself when it finds the phone connected; the
  // phone opens it if the screen has not yet ("connected already" otherwise): either way it is up.
  BtCtl({"connect", "a2dp"});
  ASSERT_TRUE(WaitUntil([&] { return Stack().find("ind A2DP_CONNECT", mark) != std::string::npos; }));
  // Play is sent only once the link is reported up, and the picture waits in turn for the stream
  // to be reported.
  ASSERT_EQ(BtCtl({"stream", "play"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return Stack().find("ind A2DP_STREAMING", mark) != std::string::npos; }));
  Photograph("71-phone-music-playing",
             {"The menu bar's Music, the phone's music playing", "btsim ctl connect a2dp, stream play"},
             {.notes = {"the music screen shows no play state of its own, as designed: playing looks as paused "
                        "does; its keys play, pause and stop the phone's music"}});

  // Taken before the ring, so that the frames of this call and of its end are not mistaken for
  // earlier ones; mark cannot serve, as it is a position in the stack's log.
  const size_t frames = LogMark();
  ASSERT_EQ(BtCtl({"ring", "5551234"}), 0);
  ASSERT_EQ(BtCtl({"remote-answer"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 02 05 E6", frames); })) << "a call is up";
  // The call's window is kept for two comparisons: the camera has to come up as a different front
  // window, and after the call the phone's screen in front must not be this one still.
  const std::string call = Front().hwnd;
  ASSERT_EQ(McuCtl({"reverse", "on"}), 0);
  ASSERT_TRUE(NewFront(call));
  Photograph("72-phone-reverse",
             {"A call taken, then the reverse gear engaged: the camera's picture",
              "btsim ctl ring, remote-answer; mcusim ctl reverse on"},
             {.shows = {PanelShows("the camera's picture", winserver::VideoSource::kCamera)}, .volume = false});
  ASSERT_EQ(McuCtl({"reverse", "off"}), 0);
  ASSERT_EQ(BtCtl({"remote-hangup"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 02 02 E9", frames); })) << "the call is over";

  // After the call the music screen it interrupted comes back; its Back leaves it for the pad.
  ASSERT_TRUE(WaitUntil([&] { return PhoneInFront() && Front().hwnd != call; }));
  // Kept so that the tap on Back can be seen to bring another window to the front.
  const std::string music = Front().hwnd;
  mark = Stack().size();
  ASSERT_EQ(BtCtl({"disconnect"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return Stack().find("ind HFP_DISCONNECT", mark) != std::string::npos; }));
  ASSERT_EQ(TapAt(725, 30), 0);
  ASSERT_TRUE(NewFront(music));
  ASSERT_TRUE(TapOpens(252, 440));
  // The stack's disconnect line does not tell what the history has drawn, so this waits for its
  // words, in whichever language the test runs.
  ASSERT_TRUE(WaitUntil([&] {
    return m_texts->Holds(Front().hwnd, "No phone connected") || m_texts->Holds(Front().hwnd, "未连接手机");
  })) << "the history says the phone is gone";
  Photograph(
      "73-phone-history-no-phone", {"The phone gone, then the menu bar's History", "btsim ctl disconnect"},
      {.shows = {ShowsOneOf("the history's word that no phone is there", {"No phone connected", "未连接手机"})}});
}

}  // namespace gallery
