// The factory reset from the settings page: what it puts back and in which order, what it leaves
// alone, the boot picture it cannot write, the registry after a restart, and closing unasked.
#include <Unziplib.h>
#include "settings_fixture.h"
#include "shell/core/base/ShellState.h"
#include "shell/core/base/shell_config.h"
#include "shell/core/mcu/McuCommands.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/screens/settings/GeneralSettings.h"
#include "shell/screens/settings/ReSetDlg.h"
#include "shell/testing/logo_store.h"
#include "skin/screen_state.h"
#include "skin/skin_doc.h"

#include <fstream>

namespace settings_test {
namespace {

using sdcard_test::Pattern;

Bytes Beep() { return McuFrame(COM_CPU_TO_MCU_BEEP); }
// Sent after the beep of the touch; the tests compare both frames joined, so their order counts
// too.
Bytes ResetKey() { return McuFrame(COM_CPU_TO_MCU_KEY, {11, 0x30, 0}); }

constexpr COLORREF kTip2 = RGB(180, 30, 30);
const std::string kServicesKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Bluetooth\\Sys\\ServicesCategory]\n";
// The two values differ only in their two lowest bits, and the tests search the registry text for
// the whole line.
const std::string kTestModeOn = "\"SupportedService\"=dword:000000ff\n";
const std::string kTestModeOff = "\"SupportedService\"=dword:000000fc\n";

// Opens the settings page over a device whose settings are at their defaults, and reaches the
// reset dialog through the page's own button. Tests that need something to put back change the
// settings first.
class ResetTest : public SettingsFixture {
protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    WriteSettingsSkin();
    ASSERT_TRUE(BuildSkinRecord(g_pSettingSkin));
    TestSkin(Root(), "logo", "logo").Image("tip2", 374, 188, kTip2).Write();
    WriteWallpaper(5);
    std::filesystem::create_directories(Root() / "ResidentFlash2/app/logo");
    // The eight leading bytes belong to the expected result here: unlike the numbered logos, the
    // default picture goes to the device whole, header included.
    std::ofstream(Root() / "ResidentFlash2/app/logo/default.bin") << m_default;
    WriteRegistry(kServicesKey + kTestModeOff);
    m_page = Open<CGeneralSettings>(IDD_SETTINGS);
    m_ui.Run([&] {
      m_page->ShowWindow(SW_SHOW);
      m_page->UpdateWindow();
    });
  }
  // As after a restart with the wallpaper, boot logo and test mode of another day.
  void ChangedSettings() {
    // The global, the shared bitmap, config.ini and the registry are changed together.
    // g_bBtTestMode stays FALSE, so the test mode is on in the registry alone, and a reset that
    // looked only at the flag would miss it.
    g_nWallpaper = 5;
    g_hWallpaper = UnZipFile(5);
    g_nLogoIndex = 3;
    WriteConfig(5, 3);
    WriteRegistry(kServicesKey + kTestModeOn);
    // The page has to take wallpaper 5 first, otherwise the later check that it shows the first
    // wallpaper would prove nothing.
    m_ui.Run([&] { m_page->SendMessage(WM_USER_SKINCHANGE, 5); });
  }
  // Touches the page's third button, then drops the bytes and notes that opening caused, so later
  // checks see only what the dialog does. The result is null when the window in front is not the
  // reset dialog.
  CReSetDlg* OpenReset() {
    const POINT p = Centre(PageButtons()[2].rc);
    Tap(p.x, p.y);
    Mcu();
    m_spy.Take();
    return InFront<CReSetDlg>();
  }
  void TouchReset(const RECT& r) {
    // The button places are relative to the dialog, so they are moved by its corner: the centre of
    // OK, (230, 218), becomes (270, 334) on the screen.
    const POINT p = Centre(Moved(r, kResetAt));
    Tap(p.x, p.y);
  }
  std::string Disk() const { return ReadFile(Root() / "dev/DSK9"); }

  CGeneralSettings* m_page = nullptr;
  const std::string m_default = "DEFAULTH" + Pattern(800 * 480 * 2, 5);
};

TEST_F(ResetTest, WithEverySettingAtItsDefaultOnlyTheMcusResetIsSent) {
  CReSetDlg* reset = OpenReset();
  ASSERT_NE(reset, nullptr);
  RECT place;
  reset->GetWindowRect(&place);
  EXPECT_EQ(place.left, 40);
  EXPECT_EQ(place.top, 116);
  // The dialog has the size of its background picture, 723 x 261.
  EXPECT_EQ(place.right - place.left, 723);
  EXPECT_EQ(place.bottom - place.top, 261);
  // Kept to compare the whole file afterwards, which would also catch a rewrite of a key the test
  // does not name.
  const std::string config = Config();

  TouchReset(kResetOk);
  EXPECT_EQ(Mcu(), Join({Beep(), ResetKey()}));
  EXPECT_EQ(InFront<CGeneralSettings>(), m_page) << "the dialog closed";
  EXPECT_TRUE(m_spy.Take().empty()) << "nothing announced";
  EXPECT_EQ(Config(), config);
  EXPECT_FALSE(std::filesystem::exists(Root() / "dev/DSK9")) << "the boot picture untouched";
  EXPECT_NE(Registry().find(kTestModeOff), std::string::npos);
}

TEST_F(ResetTest, TheWallpaperIsStoredAndMadeBeforeTheChangeIsAnnounced) {
  ChangedSettings();
  ASSERT_NE(OpenReset(), nullptr);
  // What a window that reloads its wallpaper on the announcement gets.
  int storedThen = -1;
  COLORREF loadedThen = CLR_INVALID, sharedThen = CLR_INVALID;
  // Runs while the announcement is being delivered, so it records the state a listener meets.
  // Looking after the reset could not tell whether the store came before or after the message.
  m_spy.m_onNote = [&](const Note& note) {
    if (note.message != WM_USER_SKINCHANGE) return;
    storedThen = ConfigInt("mainbmpindex");
    HBITMAP loaded = SHRELoadBgBmp();
    loadedThen = Colour(loaded);
    // The freshly loaded bitmap belongs to this callback and is deleted here; g_hWallpaper is the
    // shared one and is only read.
    DeleteObject(loaded);
    sharedThen = Colour(g_hWallpaper);
  };
  TouchReset(kResetOk);
  // The callback holds references to local variables, so it must not stay behind when the test
  // ends.
  m_spy.m_onNote = nullptr;

  // Exactly these two notes in this order: first the wallpaper, then the test mode.
  EXPECT_EQ((m_spy.Take()), (std::vector<Note>{{WM_USER_SKINCHANGE, 0}, {MSG_HOME_TO_BT_MODY_TESTMODE, 0}}));
  EXPECT_EQ(storedThen, 0);
  EXPECT_EQ(loadedThen, kWallpaper);
  EXPECT_EQ(sharedThen, kWallpaper);
  EXPECT_EQ(g_nWallpaper, 0);
  EXPECT_TRUE(Shows(10, 300, kWallpaper)) << "the page beneath took the first wallpaper";

  EXPECT_EQ(g_nLogoIndex, 100);
  EXPECT_EQ(Disk(), m_default) << "the default boot picture, whole";
  EXPECT_NE(Config().find("logo=100"), std::string::npos);
  EXPECT_NE(Registry().find(kTestModeOff), std::string::npos) << "the test mode that outlived the restart is off";
  EXPECT_FALSE(g_bBtTestMode);
  EXPECT_EQ(Mcu(), Join({Beep(), ResetKey()}));
  EXPECT_EQ(InFront<CGeneralSettings>(), m_page);
}

TEST_F(ResetTest, ABootPictureTheDeviceRefusesIsReportedAndTheLogoSettingKept) {
  // The stored logo must differ from the default 100, because at 100 the reset does not write the
  // boot picture and the refusal would never come up.
  g_nLogoIndex = 3;
  WriteConfig(0, 3);
  // The fault file needs its folder to exist, since opening a stream does not create folders.
  std::filesystem::create_directories(Root() / "dev");
  std::ofstream(Root() / "dev/DSK9.fault") << "write";
  CReSetDlg* reset = OpenReset();
  ASSERT_NE(reset, nullptr);

  TouchReset(kResetOk);
  EXPECT_EQ(InFront<CReSetDlg>(), reset) << "the dialog stays with the failure";
  // Samples the middle of the 374 x 188 failure picture: 361 is half the dialog's width of 723,
  // and 94 is half the picture's height, counted from 8 pixels below the dialog's top.
  EXPECT_TRUE(Shows(40 + 361, 116 + 8 + 94, kTip2));
  EXPECT_EQ(g_nLogoIndex, 3);
  EXPECT_NE(Config().find("logo=3"), std::string::npos);
  EXPECT_EQ(Mcu(), Join({Beep(), ResetKey()})) << "the rest of the reset went on";

  std::filesystem::remove(Root() / "dev/DSK9.fault");
  // The same dialog is used again once the device accepts writes, so a failed attempt must leave
  // its OK button working and the logo still due for writing.
  TouchReset(kResetOk);
  EXPECT_EQ(InFront<CGeneralSettings>(), m_page);
  EXPECT_EQ(g_nLogoIndex, 100);
  EXPECT_NE(Config().find("logo=100"), std::string::npos);
  EXPECT_EQ(Disk(), m_default);
}

TEST_F(ResetTest, TheTestModeGoesOffAndIsAnnouncedEvenWithoutItsRegistryKey) {
  g_bBtTestMode = TRUE;
  WriteRegistry("");
  ASSERT_NE(OpenReset(), nullptr);
  TouchReset(kResetOk);
  EXPECT_FALSE(g_bBtTestMode);
  // The wallpaper is already the first one, so no skin change is announced and the test mode note
  // stands alone.
  EXPECT_EQ(m_spy.Take(), (std::vector<Note>{{MSG_HOME_TO_BT_MODY_TESTMODE, 0}}));
  EXPECT_EQ(Registry(), "") << "no key is made";
}

TEST_F(ResetTest, CancelAndTheLeaveAndCloseMessagesCloseWithoutAReset) {
  ChangedSettings();
  const std::string config = Config();
  ASSERT_NE(OpenReset(), nullptr);
  TouchReset(kResetCancel);
  EXPECT_EQ(InFront<CGeneralSettings>(), m_page);
  EXPECT_EQ(Mcu(), Beep());
  for (UINT message : {WM_USER_HIDEWINDOW, WM_USER_CLOSEPOPUP}) {
    CReSetDlg* reset = OpenReset();
    ASSERT_NE(reset, nullptr);
    ::PostMessageW(reset->GetSafeHwnd(), message, 0, 0);
    // The message is only posted, so the queue has to run before the dialog can be gone.
    m_ui.Idle();
    EXPECT_NE(InFront<CReSetDlg>(), reset) << message;
  }
  // OpenReset() dropped the beep of each opening touch, so an empty line shows that neither
  // message sent a beep or a reset key.
  EXPECT_TRUE(Mcu().empty());
  EXPECT_EQ(Config(), config);
  EXPECT_EQ(g_nWallpaper, 5);
  EXPECT_NE(Registry().find(kTestModeOn), std::string::npos);
}

// The dialog's record lies in the settings file beside the page's; another skin file loaded in
// between must not give it that file's buttons.
TEST_F(ResetTest, TheDialogsButtonsComeFromTheSettingsFileWhateverWasLoadedLast) {
  // Loads time.xml after the settings file, so that it is the latest skin document when the dialog
  // opens.
  WriteTimeSkin();
  ASSERT_TRUE(LoadSkinDoc("\\ResidentFlash2\\app\\UI800480\\setting\\time.xml"));
  ASSERT_NE(OpenReset(), nullptr);
  ASSERT_NE(g_pResetSkin, nullptr);
  TouchReset(kResetOk);
  // The touch works only if the OK button has its place and command from the settings file, so the
  // reset key proves where the record came from.
  EXPECT_EQ(Mcu(), Join({Beep(), ResetKey()}));
}

}  // namespace
}  // namespace settings_test
