// The system-information screen: the access code from the unit's setting, the version page with
// the loaders' versions and the board, the test-mode page and its registry value and broadcast.
#include "hu/device_log.h"
#include "hu/trace.h"
#include "shell/core/base/ShellState.h"
#include "shell/core/base/skin_records.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/messages/ShellMessages.h"
#include "shell/screens/system/SysInfoDlg.h"
#include "shell/testing/system_fixture.h"
#include "shell/testing/system_probes.h"
#include "skin/skin_doc.h"

#include <string>

namespace system_test {
namespace {

// Drives the system-information screen by touch and checks it by composed pixels, bytes sent to
// the MCU, registry text and broadcasts. SetUp writes the skin, texts and registry, OpenInfo makes
// the screen, and Type, Touch and Unlock carry it from code entry (mode 0) to the pages (mode 2).
// One-colour pictures let a single pixel tell which picture is drawn. The skin record and the
// test-mode flag are globals that outlive a screen, so the fixture handles them itself. Settings
// have to be written before the screen that is to read them is opened.
constexpr COLORREF kScreenColor = RGB(30, 40, 50);
constexpr COLORREF kInfobg = RGB(34, 48, 60);
constexpr COLORREF kPanel = RGB(50, 60, 70);
constexpr COLORREF kArrow0 = RGB(200, 100, 0), kArrow1 = RGB(200, 0, 100);
constexpr COLORREF kBtbar = RGB(70, 80, 90);
// The green channel tells the items apart: key 3 gives 35 and the last item, 13, gives 135, so no
// two pressed looks share a colour.
inline COLORREF KeyDown(int i) { return RGB(100, 10 * i + 5, 200); }
constexpr COLORREF kPage0 = RGB(10, 220, 10), kPage1 = RGB(10, 220, 110);
constexpr COLORREF kTestModeOn = RGB(230, 230, 10);

// Keypad places: 1..5 and back on the first row, 6..9, 0 and enter on the second.
RECT Key(int row, int col) { return RECT{92 + col * 106, 200 + row * 75, 187 + col * 106, 260 + row * 75}; }
// Digit 7, for example, gives Key(1, 1), with left 92 + 106 = 198 and top 200 + 75 = 275.
RECT DigitKey(int d) { return d == 0 ? Key(1, 4) : d <= 5 ? Key(0, d - 1) : Key(1, d - 6); }
const RECT kBackKey = Key(0, 5), kEnterKey = Key(1, 5);
// The page and test-mode items are parked beyond the 800-pixel screen width, so they can be
// neither seen nor touched until the screen moves them in.
constexpr RECT kPage0Item{1400, 380, 1460, 424}, kPage1Item{1480, 380, 1540, 424};
constexpr RECT kTestModeItem{1275, 118, 1371, 156};
constexpr RECT kCodeBar{72, 116, 456, 183};

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
// Gives the place of a parked item once its page shows: the page 0 item goes from left 1400 to
// 600, the test-mode item from 1275 to 475.
RECT OnScreen(RECT r) {
  OffsetRect(&r, -800, 0);
  return r;
}

const std::string kServicesKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Bluetooth\\Sys\\ServicesCategory]\n";

class SysInfo : public SystemFixture {
protected:
  // The skin file has to be written before BuildSkinRecord reads it. The tests find buttons by
  // their order here: 0 to 9 are the digits, 10 back, 11 enter, 12 and 13 the pages, 14 the test
  // mode.
  void SetUp() override {
    SystemFixture::SetUp();
    // The flag is global, so a test that left it on would otherwise leak into the next one.
    g_bBtTestMode = FALSE;
    TestSkin skin(Root(), "system", "system");
    skin.Position("vertext", 80, 100).Position("memorytext", 80, 140).Position("flashtext", 80, 180);
    skin.Position("mcutext", 80, 220).Position("bsptext", 80, 260).Position("t113text", 80, 340);
    skin.Image("passwordbar", 661, 237, kPanel).Image("title", 800, 480, kScreenColor);
    skin.Image("infobg", 722, 360, kInfobg).Image("arrow0", 60, 44, kArrow0).Image("arrow1", 60, 44, kArrow1);
    skin.Image("btbar", 520, 60, kBtbar);
    for (int d = 0; d <= 9; ++d) skin.Button("k" + std::to_string(d), 17202 + d, DigitKey(d), CLR_INVALID, KeyDown(d));
    skin.Button("del", 17200, kBackKey, CLR_INVALID, KeyDown(10));
    skin.Button("enter", 17201, kEnterKey, CLR_INVALID, KeyDown(11));
    skin.Button("page", 17212, kPage0Item, CLR_INVALID, kPage0);
    skin.Button("page", 17213, kPage1Item, CLR_INVALID, kPage1);
    skin.Button("btset", 17214, kTestModeItem, CLR_INVALID, kTestModeOn);
    // Fills the sixteenth place, so that the button after it is the first one over the limit.
    skin.Button("spare", 17299, RECT{1700, 440, 1760, 470}, CLR_INVALID, KeyDown(12));
    // A seventeenth item: the screen keeps pictures for sixteen and leaves this one out.
    skin.Button("extra", 17203, RECT{700, 400, 790, 470}, CLR_INVALID, KeyDown(13));
    skin.Write();
    ASSERT_TRUE(BuildSkinRecord(g_pSysInfoSkin));
    WriteTexts(
        "[system]\nversion=Version\nmemory=Memory \napver=Application \ninputps=Enter the code\n"
        "pserr=Wrong code\n");
    WriteSettings("\"AccessCode\"=\"2580\"\n", "\"Desc\"=\"Board X\"\n");
    std::filesystem::create_directories(Root() / "dev");
    std::ofstream(Root() / "dev/board.ini") << "[loader]\nxldr=3.4\neboot=5.6\n";
    // Empties the driver log, so that a test reads only the calls made after the setup.
    hu::device::TakeDriverCalls();
  }
  // The code test starts the trace capture and doesn't stop it itself, so it is stopped here even
  // when an assertion ends that test early. The skin record goes last, after the base teardown.
  void TearDown() override {
    hu::trace::StopCapture();
    SystemFixture::TearDown();
    DeleteSkinRecord(g_pSysInfoSkin);
  }
  // Each call replaces all three keys, because the registry file is rewritten whole. An empty
  // string leaves that value absent, which is how the tests cover a unit without a code or a
  // description. The default service value, fc, is the one stored when the test mode is off.
  void WriteSettings(const std::string& code, const std::string& desc,
                     const std::string& services = "\"SupportedService\"=dword:000000fc\n") {
    WriteRegistry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvane\\Service]\n" + code + "[HKEY_LOCAL_MACHINE\\Ident]\n" + desc +
                  kServicesKey + services);
  }
  void OpenInfo() {
    m_info = Open<CSysInfoDlg>(IDD_SYSINFO);
    m_ui.Run([&] { m_info->ShowWindow(SW_SHOW); });
  }
  void Touch(const RECT& r) {
    const POINT p = Centre(r);
    Tap(p.x, p.y);
  }
  // Takes decimal digits only, since each character is turned into a key by its distance from '0'.
  void Type(const std::string& digits) {
    for (char d : digits) Touch(DigitKey(d - '0'));
  }
  // Needs the keypad showing, no digits entered and 2580 as the stored code. The assertion returns
  // from this helper only, so a calling test runs on after a failure.
  void Unlock() {
    Type("2580");
    Touch(kEnterKey);
    ASSERT_EQ(Probe().Mode(), 2);
  }
  // With three stars, the area from x = 210 has to be bare panel and the cell from 190 to 210 has
  // to hold something. Looking only at the last cell and beyond catches both a missing star and
  // one too many.
  bool CodeBarShowsOnly(int stars) {
    // The stars stand at 150 + 20 i; nothing but the panel lies to the right of the last.
    return !AnyPixel(RECT{150 + 20 * stars, 125, 456, 183}, [](uint32_t p) { return p != Pixel(kPanel); }) &&
           (stars == 0 || AnyPixel(RECT{150 + 20 * (stars - 1), 125, 150 + 20 * stars, 183},
                                   [](uint32_t p) { return p != Pixel(kPanel); }));
  }
  Bytes Beeps(int n) {
    Bytes out;
    for (int i = 0; i < n; ++i) out = Join({out, McuFrame(COM_CPU_TO_MCU_BEEP)});
    return out;
  }

  // Makes a fresh probe on the screen opened last, so OpenInfo must have run first.
  SysInfoProbe Probe() const { return SysInfoProbe(*m_info); }

  CSysInfoDlg* m_info = nullptr;
};

TEST_F(SysInfo, TheUnitsCodeUnlocksTheVersionPage) {
  OpenInfo();
  EXPECT_TRUE(Shows(80, 190, kPanel)) << "the keypad panel";
  EXPECT_TRUE(Shows(45, 80, kInfobg));
  Type("258");
  EXPECT_EQ(Probe().Code(), 258u);
  EXPECT_TRUE(CodeBarShowsOnly(3));
  EXPECT_TRUE(Shows(Centre(DigitKey(5)).x, Centre(DigitKey(5)).y, kPanel)) << "a key's released look is the panel";
  Type("0");
  Touch(kEnterKey);
  // One beep for each of the four digits and one for enter.
  EXPECT_EQ(Mcu(), Beeps(5));
  EXPECT_EQ(Probe().Mode(), 2);
  // Unlocking swaps the two sets of items: the page items come in by 800 and the keypad goes out,
  // while the test-mode item stays parked because it belongs to page 1.
  EXPECT_TRUE(Shows(Centre(OnScreen(kPage0Item)).x, Centre(OnScreen(kPage0Item)).y, kPage0)) << "the page items";
  EXPECT_FALSE(Shows(Centre(OnScreen(kTestModeItem)).x, Centre(OnScreen(kTestModeItem)).y, kTestModeOn));
  EXPECT_GE(SkinButtonAt(g_pSysInfoSkin->m_lstButtons, 0)->rc.left, 800) << "the keypad leaves the screen";
  EXPECT_TRUE(Shows(80, 190, kInfobg)) << "where the keypad was";
  // Every line of the page is written over the info background.
  for (int y : {100, 140, 180, 220, 260, 300, 340}) {
    SCOPED_TRACE(y);
    EXPECT_TRUE(AnyPixel(RECT{80, y, 300, y + 30}, [](uint32_t p) { return p != Pixel(kInfobg); }));
  }
  EXPECT_EQ(Probe().Description(), u"Board X");
  // The comparison is exact: another call, a missing one or a different order fails.
  EXPECT_EQ(hu::device::TakeDriverCalls(),
            (std::vector<std::string>{"KernelIoControl(0x101206c, 0, 2)", "KernelIoControl(0x1012070, 0, 2)"}));
}

TEST_F(SysInfo, ShortWrongAndLongCodesAndTheBackKey) {
  OpenInfo();
  Touch(kBackKey);
  EXPECT_EQ(Probe().Digits(), 0) << "back with no digit does nothing";
  // The entry goes from 2580, with the 1 dropped, through 258 to 25 as back removes one digit at a
  // time.
  Type("25801");
  EXPECT_EQ(Probe().Code(), 2580u) << "a fifth digit is ignored";
  Touch(kBackKey);
  Touch(kBackKey);
  EXPECT_EQ(Probe().Code(), 25u);
  EXPECT_TRUE(CodeBarShowsOnly(2));
  Touch(kEnterKey);
  EXPECT_EQ(Probe().Mode(), 0) << "two digits: the error, then entry again";
  EXPECT_EQ(Probe().Digits(), 0);
  EXPECT_TRUE(AnyPixel(RECT{150, 125, 456, 183}, [](uint32_t p) { return p != Pixel(kPanel); })) << "the error";
  Type("1");
  EXPECT_TRUE(CodeBarShowsOnly(1)) << "the next digit starts a new code and clears the error";
  // Makes 1111, four digits but the wrong code. The unlock that follows also shows that a refused
  // code leaves nothing behind in the entry.
  Type("111");
  Touch(kEnterKey);
  EXPECT_EQ(Probe().Mode(), 0);
  Unlock();
}

// The code's forms and its sealing: the logic tests (AccessCode).
TEST_F(SysInfo, TheCodeIsTheUnitsSettingAndNeverTraced) {
  // The last case has no stored code at all, and 2580 must not unlock then, so the screen may not
  // fall back on a code of its own.
  const struct {
    std::string setting;
    std::string typed;
    bool unlocks;
  } cases[] = {
      {"\"AccessCode\"=\"1234\"\n", "1234", true},
      {"\"AccessCode\"=\"1234\"\n", "2580", false},
      {"", "2580", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting + c.typed);
    WriteSettings(c.setting, "");
    // Capturing starts before the screen opens and is read after it closes, so traces from reading
    // the setting, typing and closing are all searched. Both codes are looked for in every case,
    // whether typed or stored.
    hu::trace::StartCapture();
    OpenInfo();
    Type(c.typed);
    Touch(kEnterKey);
    EXPECT_EQ(Probe().Mode() == 2, c.unlocks);
    Close();
    for (const std::u16string& trace : hu::trace::TakeCaptured()) {
      EXPECT_EQ(trace.find(u"2580"), std::u16string::npos);
      EXPECT_EQ(trace.find(u"1234"), std::u16string::npos);
    }
  }
}

TEST_F(SysInfo, TheTestModeAnswersOnlyOnItsPageAndIsStoredAndAnnounced) {
  OpenInfo();
  Unlock();
  const RECT testMode = OnScreen(kTestModeItem);
  // The item is still parked at this point, so the touch lands on the empty place it will take on
  // page 1.
  Touch(testMode);
  EXPECT_FALSE(g_bBtTestMode) << "not on page 0";
  Touch(OnScreen(kPage0Item));
  EXPECT_EQ(Probe().Page(), 0) << "page 0 from page 0 does nothing";
  Touch(OnScreen(kPage1Item));
  EXPECT_EQ(Probe().Page(), 1);
  EXPECT_TRUE(Shows(70, 110, kBtbar));
  // Drops the messages seen so far, so that each touch below has to account for exactly one
  // announcement.
  m_spy.Take();
  // Each touch flips the mode, and the flag, the stored value (ff on, fc off), the broadcast's
  // wParam and the button's look must all agree.
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    Touch(testMode);
    EXPECT_EQ(g_bBtTestMode, on ? TRUE : FALSE);
    EXPECT_NE(Registry().find(on ? "\"SupportedService\"=dword:000000ff" : "\"SupportedService\"=dword:000000fc"),
              std::string::npos);
    const auto announced = m_spy.Take(MSG_HOME_TO_BT_MODY_TESTMODE);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].wParam, on ? 1u : 0u);
    EXPECT_EQ(Shows(Centre(testMode).x, Centre(testMode).y, kTestModeOn), on);
  }
  // Turns the mode on again before leaving the page. Its announcement is dropped below, so the
  // last touch is judged alone.
  Touch(testMode);
  Touch(OnScreen(kPage0Item));
  EXPECT_EQ(Probe().Page(), 0);
  EXPECT_GE(SkinButtonAt(g_pSysInfoSkin->m_lstButtons, 14)->rc.left, 800) << "the test mode leaves page 0";
  m_spy.Take();
  Touch(testMode);
  EXPECT_TRUE(m_spy.Take(MSG_HOME_TO_BT_MODY_TESTMODE).empty());
}

TEST_F(SysInfo, ReopeningStartsAtTheKeypadWithTheTestModeFromTheRegistry) {
  // SetUp cleared the flag, so finding it set after opening shows that it came from the stored ff.
  WriteSettings("\"AccessCode\"=\"2580\"\n", "", "\"SupportedService\"=dword:000000ff\n");
  OpenInfo();
  EXPECT_TRUE(g_bBtTestMode);
  Unlock();
  Touch(OnScreen(kPage1Item));
  EXPECT_TRUE(Shows(Centre(OnScreen(kTestModeItem)).x, Centre(OnScreen(kTestModeItem)).y, kTestModeOn));
  Close();
  OpenInfo();
  EXPECT_EQ(Probe().Mode(), 0);
  // The same skin record serves both screens, and the first one moved its items. Opening must put
  // them back where the skin has them: key 0 at 516, the page 0 item at 1400, the test mode at
  // 1275.
  EXPECT_EQ(SkinButtonAt(g_pSysInfoSkin->m_lstButtons, 0)->rc.left, DigitKey(0).left);
  EXPECT_EQ(SkinButtonAt(g_pSysInfoSkin->m_lstButtons, 12)->rc.left, kPage0Item.left);
  EXPECT_EQ(SkinButtonAt(g_pSysInfoSkin->m_lstButtons, 14)->rc.left, kTestModeItem.left);
  // Shows that the restored keypad also takes touches, not just that its rectangles are right.
  Unlock();
}

TEST_F(SysInfo, TheBoardDescriptionIsCutToFortyNineCharactersAndEnded) {
  // 80 characters are cut to the first 49, and exactly 49 are kept whole. A value of another type
  // counts as no description, like an absent one.
  const struct {
    std::string value;
    std::u16string shown;
  } cases[] = {
      {"\"Desc\"=\"Board X\"\n", u"Board X"},
      {"\"Desc\"=\"" + std::string(80, 'd') + "\"\n", std::u16string(49, u'd')},
      {"\"Desc\"=\"" + std::string(49, 'e') + "\"\n", std::u16string(49, u'e')},
      {"\"Desc\"=dword:00000001\n", u""},
      {"", u""},
  };
  for (const auto& c : cases) {
    WriteSettings("\"AccessCode\"=\"2580\"\n", c.value);
    OpenInfo();
    // Read without unlocking, since the description is already there while the keypad shows.
    EXPECT_EQ(Probe().Description(), c.shown) << c.value;
    Close();
  }
}

TEST_F(SysInfo, ASeventeenthItemIsLeftOut) {
  OpenInfo();
  // The centre of the extra button. It shares its id with key 1, so if it were kept, a touch could
  // show up as a digit or a beep.
  Tap(745, 435);
  EXPECT_EQ(Probe().Digits(), 0);
  EXPECT_TRUE(Mcu().empty());
}

}  // namespace
}  // namespace system_test
