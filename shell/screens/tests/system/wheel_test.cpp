// Steering-wheel key learning: the keys the screen sends, the MCU's tips and lists of learned
// functions, which functions can be picked, and the slide-in.
#include "hu/clock.h"
#include "shell/core/base/skin_records.h"
#include "shell/core/mcu/McuCommands.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/system/WheelDlg.h"
#include "shell/testing/system_fixture.h"
#include "shell/testing/system_probes.h"
#include "skin/skin_doc.h"

#include <vector>

namespace system_test {
namespace {

// Plays both sides of steering-wheel key learning: touches go to the screen, frames go in as if
// from the MCU, and the tests check the bytes sent back and each button's colour. Start opens
// learning, a pick sends the function's code, and the MCU answers with tips, a list of learned
// functions or the clearing of one. The learned flags live in the global g_WheelFunctions and
// outlast a screen, so SetUp clears them before each test.
constexpr COLORREF kWheelScreen = RGB(30, 35, 40);
constexpr COLORREF kPanel = RGB(60, 70, 80);
// Red tells the button and the other two channels its state, so one pixel shows both: button 2 is
// (40, 200, 30) up and (40, 30, 200) down.
inline COLORREF Up(int i) { return RGB(20 + 10 * i, 200, 30); }
inline COLORREF Down(int i) { return RGB(20 + 10 * i, 30, 200); }
inline COLORREF Selected(int i) { return RGB(20 + 10 * i, 200, 200); }
// The code sent for each function button, in skin order: entry f belongs to button f + 2, because
// start and stop come first.
constexpr int kFunctionCodes[12] = {10, 3, 1, 2, 7, 6, 17, 16, 8, 9, 19, 18};

// Buttons 0 and 1 are start and stop, 14 is back, and 2 to 13 fill a grid of four columns. Button
// 7 has f = 5, so column 1 and row 1, which puts it at left 245 and top 306.
RECT ButtonRect(int i) {
  if (i < 2) return RECT{80 + 230 * i, 168, 260 + 230 * i, 228};
  if (i == 14) return RECT{540, 168, 720, 228};
  const int f = i - 2;
  const int left = 70 + 175 * (f % 4), top = 250 + 56 * (f / 4);
  return RECT{left, top, left + 160, top + 50};
}
POINT Centre(int i) {
  const RECT r = ButtonRect(i);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}
// Code 18 is entry 11 and gives button 13. A code without a button gives -1, which ButtonRect
// can't use, so tests pass only listed codes.
int FunctionIndex(int code) {
  for (int f = 0; f < 12; ++f)
    if (kFunctionCodes[f] == code) return f + 2;
  return -1;
}

Bytes WheelKey(BYTE key) { return McuFrame(COM_CPU_TO_MCU_KEY, {16, key}); }
Bytes Beep() { return McuFrame(COM_CPU_TO_MCU_BEEP); }
Bytes Wheel(std::vector<BYTE> data) { return McuFrame(COM_MCU_TO_CPU_WHEEL, data); }
Bytes Tip(BYTE n) { return Wheel({n}); }
// Builds the list message: a leading 4, then always twelve codes, with unused places filled with
// 255. {1, 9} becomes 4, 1, 9 and ten times 255.
Bytes Learned(std::vector<BYTE> codes) {
  codes.resize(12, 255);
  codes.insert(codes.begin(), 4);
  return Wheel(codes);
}

constexpr RECT kTipBand{50, 115, 750, 148};

class WheelKeys : public SystemFixture {
protected:
  void SetUp() override {
    SystemFixture::SetUp();
    // Must come before a screen opens, because a new screen shows functions flagged by an earlier
    // test as down.
    for (WheelFunction& f : g_WheelFunctions) f.bLearned = FALSE;
    TestSkin skin(Root(), "wheel", "wheel");
    const char* names[15] = {"start", "stop", "k0", "k1", "k2",  "k3",  "k4",  "k5",
                             "k6",    "k7",   "k8", "k9", "k10", "k11", "back"};
    const int ids[15] = {10950, 10951, 10952, 10953, 10954, 10955, 10956, 10957,
                         10958, 10959, 10960, 10961, 10962, 10963, 10964};
    for (int i = 0; i < 15; ++i) skin.Button(names[i], ids[i], ButtonRect(i), Up(i), Down(i), Selected(i));
    // A sixteenth button: the screen keeps images for fifteen and leaves it out.
    skin.Button("extra", 10950, RECT{600, 420, 700, 460}, Up(15), Down(15), Selected(15));
    skin.Image("title", 724, 380, kPanel).Image("bg", 800, 480, kWheelScreen).Write();
    ASSERT_TRUE(BuildSkinRecord(g_pWheelSkin));
    WriteTexts("[wheel]\ntip1=Press the wheel key\ntip2=Press it once more\ntip3=Key learned\n");
  }
  void TearDown() override {
    SystemFixture::TearDown();
    DeleteSkinRecord(g_pWheelSkin);
  }
  void OpenWheel() {
    m_wheel = Open<CWheelDlg>(IDD_WHEEL);
    Show();
  }
  // Shown and activated: the first paint slides the screen in.
  void Show() {
    m_ui.Run([&] {
      m_wheel->ShowWindow(SW_SHOW);
      m_wheel->SetForegroundWindow();
      m_wheel->UpdateWindow();
    });
  }
  void Touch(int i) {
    const POINT p = Centre(i);
    Tap(p.x, p.y);
  }
  // Samples two pixels in from the button's corner.
  bool Looks(int i, COLORREF color) {
    const RECT r = ButtonRect(i);
    return Shows(r.left + 2, r.top + 2, color);
  }
  // Any pure white pixel in the band counts as text. This works because none of the skin's colours
  // is white, and a picture added here has to keep to that.
  bool TipShown() {
    return AnyPixel(kTipBand, [](uint32_t p) { return p == 0xFFFFFF; });
  }

  WheelProbe Probe() const { return WheelProbe(*m_wheel); }

  CWheelDlg* m_wheel = nullptr;
};

TEST_F(WheelKeys, OpeningReportsTheModeAndSlidesTheScreenIn) {
  // The widths 0, 60 and so on to 720 are 13 steps, and 740 to 800 are 4 more, so 17 steps of 10
  // ms make 170 ms.
  const uint64_t before = hu::clock::NowMs();
  OpenWheel();
  // Widths 0 to 720 by 60, then to 800 by 20, each shown for 10 ms.
  EXPECT_EQ(hu::clock::NowMs() - before, 17u * 10u);
  EXPECT_EQ(Mcu(), McuFrame(COM_CPU_TO_MCU_MODE, {16}));
  EXPECT_FALSE(Probe().Sliding());
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(Looks(i, Up(i))) << i;
  // Two pixels inside the extra button's corner at (600, 420), the same spot Looks would sample.
  EXPECT_FALSE(Shows(602, 422, Up(15))) << "a sixteenth button is left out";
}

TEST_F(WheelKeys, BeforeStartTheFunctionsCannotBePickedStartAndStopSendOnRelease) {
  OpenWheel();
  // Drops the mode report sent on opening, so that the next check sees only what the touch sends.
  Mcu();
  Touch(2);
  EXPECT_TRUE(Mcu().empty());
  EXPECT_TRUE(Looks(2, Up(2)));
  const POINT start = Centre(0);
  Press(start.x, start.y);
  EXPECT_TRUE(Looks(0, Down(0)));
  EXPECT_TRUE(Mcu().empty()) << "not on the press";
  Release(start.x, start.y);
  EXPECT_EQ(Mcu(), Join({Beep(), WheelKey(0x0B)}));
  EXPECT_TRUE(Probe().Learning());
  Touch(1);
  EXPECT_EQ(Mcu(), Join({Beep(), WheelKey(0x0C)}));
  EXPECT_FALSE(Probe().Learning());
  Touch(14);
  EXPECT_EQ(Mcu(), Join({Beep(), McuFrame(COM_CPU_TO_MCU_KEY, {1, 13})})) << "back goes home";
}

TEST_F(WheelKeys, TheThirdTipMarksThePickedFunctionLearned) {
  OpenWheel();
  Touch(0);
  Mcu();
  Touch(2);
  EXPECT_EQ(Mcu(), Join({Beep(), WheelKey(10)}));
  EXPECT_TRUE(Looks(2, Down(2))) << "the pick stays down";
  // Each tip shows its text, but only the third sets the flag. Without it the pick stays open, as
  // button 3 shows below.
  for (BYTE tip : {1, 2, 3}) {
    FromMcu({Tip(tip)});
    EXPECT_TRUE(TipShown()) << int(tip);
  }
  EXPECT_TRUE(g_WheelFunctions[0].bLearned);
  Touch(3);
  EXPECT_EQ(Mcu(), Join({Beep(), WheelKey(3)}));
  EXPECT_TRUE(Looks(2, Down(2))) << "the learned function keeps its down look";
  Touch(4);
  EXPECT_TRUE(Looks(3, Up(3))) << "a pick without the third tip goes back up";
  EXPECT_TRUE(Looks(4, Down(4)));
  Mcu();
  Touch(2);
  EXPECT_TRUE(Mcu().empty()) << "a learned function cannot be picked again";
  FromMcu({Tip(0)});
  EXPECT_FALSE(TipShown()) << "tip 0 blanks the line";
}

TEST_F(WheelKeys, FunctionsTheMcuReportsLearnedShowDownAndCannotBePicked) {
  OpenWheel();
  Touch(0);
  // Only 10 and 18 in this list have buttons. The codes 4, 5, 0 and 200 must be passed over
  // without marking anything.
  FromMcu({Learned({10, 4, 5, 0, 18, 200})});
  Advance(1);
  EXPECT_TRUE(Looks(FunctionIndex(10), Down(FunctionIndex(10))));
  EXPECT_TRUE(Looks(FunctionIndex(18), Down(FunctionIndex(18))));
  EXPECT_TRUE(Looks(FunctionIndex(3), Up(FunctionIndex(3))));
  Mcu();
  Touch(FunctionIndex(10));
  Touch(FunctionIndex(18));
  EXPECT_TRUE(Mcu().empty()) << "learned in the MCU's list: not pickable";

  // A message starting with 5 clears the one function named after it: its button goes up and can
  // be picked again while learning goes on.
  FromMcu({Wheel({5, 10})});
  EXPECT_TRUE(Looks(FunctionIndex(10), Up(FunctionIndex(10))));
  Touch(FunctionIndex(10));
  EXPECT_EQ(Mcu(), Join({Beep(), WheelKey(10)})) << "cleared: pickable again";
  FromMcu({Wheel({5, 4})});  // no button: nothing
}

TEST_F(WheelKeys, StartClearsTheLearnedFlagsAndANewScreenShowsThemDown) {
  OpenWheel();
  Touch(0);
  FromMcu({Learned({1, 9})});
  Advance(1);
  // Stopping ends the learning but keeps the flags, which is what lets the next screen show them.
  Touch(1);  // stop: learned functions show down
  EXPECT_TRUE(Looks(FunctionIndex(1), Down(FunctionIndex(1))));
  Close();
  OpenWheel();
  EXPECT_TRUE(Looks(FunctionIndex(1), Down(FunctionIndex(1)))) << "the flags outlive the screen";
  EXPECT_TRUE(Looks(FunctionIndex(9), Down(FunctionIndex(9))));
  // Start begins afresh: it clears every flag, including those the MCU reported, and puts the
  // buttons back up.
  Touch(0);
  EXPECT_TRUE(Looks(FunctionIndex(1), Up(FunctionIndex(1))));
  for (const WheelFunction& f : g_WheelFunctions) EXPECT_FALSE(f.bLearned);
}

}  // namespace
}  // namespace system_test
