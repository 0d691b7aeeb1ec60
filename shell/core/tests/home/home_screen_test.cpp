// The home screen as a person and the MCU see it: the composed screen's pixels, the overlay's
// frames during a page slide and the exact bytes on the MCU's line.
#include "hu/input.h"
#include "shell/core/home/HomeTimers.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/core/mcu/McuRecords.h"
#include "shell/messages/ShellMessages.h"
#include "shell/testing/home_fixture.h"

namespace home_test {
namespace {

// Presses further apart than this are each a press of their own, not the bounce of one.
constexpr uint64_t kPressesApartMs = 300;

// The same Invalidate runs twice with only g_bHomeEntered changed between them, so the flag alone
// decides whether the launcher and wallpaper appear.
TEST_F(HomeFixture, NothingIsPaintedBeforeHomeIsFirstEntered) {
  g_bHomeEntered = FALSE;
  Open();
  m_ui.Run([&] { m_home->Invalidate(); });
  const RECT firstIcon = SlotRect(0);
  EXPECT_FALSE(AnyPixel(firstIcon, [](uint32_t p) { return p == Pixel(IconUp(1)) || p == Pixel(kWallpaper); }));
  g_bHomeEntered = TRUE;
  m_ui.Run([&] { m_home->Invalidate(); });
  EXPECT_EQ(At(40, 40), Pixel(IconUp(1)));
  EXPECT_EQ(At(400, 200), Pixel(kWallpaper));
}

TEST_F(HomeFixture, PageZeroShowsItsIconsCaptionsAndPageButtons) {
  Open();
  m_ui.Run([&] { m_home->Invalidate(); });
  // Slots 0 to 7 make up page 0. Slots count from 0 and pictures from 1, so slot 0 shows icon 1;
  // 10 px below the slot's top lies the icon, 160 px below it the caption.
  for (int slot = 0; slot < 8; ++slot) {
    const RECT r = SlotRect(slot);
    EXPECT_EQ(At(r.left + 10, r.top + 10), Pixel(IconUp(slot + 1))) << slot;
    EXPECT_EQ(At(r.left + 10, r.top + 160), Pixel(Caption(slot + 1))) << slot;
  }
  EXPECT_EQ(At(310, 430), Pixel(PageDown(0))) << "the page shown has its button down";
  EXPECT_EQ(At(400, 430), Pixel(PageUp(1)));
  EXPECT_EQ(At(490, 430), Pixel(PageUp(2)));
  EXPECT_NE(At(10, 470), Pixel(kWallpaper)) << "the bottom bar lies over the wallpaper";
}

TEST_F(HomeFixture, SavedOrderPutsTheIconItsCaptionAndItsCommandInTheSlot) {
  // The saved order holds icon numbers counted from 1, indexed by slot from 0. Swapping two values
  // keeps each icon in the order exactly once.
  g_anMainIndex[0] = 2;
  g_anMainIndex[1] = 1;
  Open();
  m_ui.Run([&] { m_home->Invalidate(); });
  const RECT first = SlotRect(0), second = SlotRect(1);
  EXPECT_EQ(At(first.left + 10, first.top + 10), Pixel(IconUp(2)));
  EXPECT_EQ(At(first.left + 10, first.top + 160), Pixel(Caption(2)));
  EXPECT_EQ(At(second.left + 10, second.top + 10), Pixel(IconUp(1)));
  EXPECT_EQ(At(second.left + 10, second.top + 160), Pixel(Caption(1)));
  const SkinButton* entry = static_cast<SkinButton*>(Probe().Entries()[0]);
  EXPECT_STREQ(entry->szName, "ipod");
  // The command goes with the icon, not with the slot: icon 2 keeps 10001 although it now stands
  // in slot 0.
  EXPECT_EQ(entry->nID, 10001);
  EXPECT_EQ(entry->rc.left, first.left) << "the slot keeps the skin's first place";
  EXPECT_EQ(Probe().EntryIcon(0), 2);
  EXPECT_EQ(Probe().EntryIcon(1), 1);
  // Entry 18 is the last icon, as the page buttons start at entry 19; its number shows that the
  // swap left the far end of the order alone.
  EXPECT_EQ(Probe().EntryIcon(18), 19);
  EXPECT_EQ(Probe().FindButtonForMode(7), HOME_NO_BUTTON) << "the iPod icon has no mode of its own";
  // The answer is a slot index, so icon 1 in the second place gives 1.
  EXPECT_EQ(Probe().FindButtonForMode(6), 1) << "dvd now lives in slot 1";
}

TEST_F(HomeFixture, ClockDigitsBlinkingColonDateAndWeekday) {
  Open();
  // The manual clock starts on Thursday 2026-01-01 08:00; the MCU sets it to 23:47 on a Sunday.
  McuStatusRecord status{};
  status.wYear = 2026;
  status.bMonth = 3;
  status.bDay = 15;
  status.bHour = 23;
  status.bMinute = 47;
  status.bSecond = 5;
  g_bStatusReceived = FALSE;  // the first status frame since the shell started
  // SendMessage returns only after the window has handled the record, so a pointer to a local
  // variable is enough.
  m_ui.Run([&] { m_home->SendMessage(WM_MCU_STATUS, reinterpret_cast<WPARAM>(&status)); });
  SYSTEMTIME now;
  GetLocalTime(&now);
  EXPECT_EQ(now.wHour, 23);
  // SYSTEMTIME counts weekdays from Sunday as 0. No weekday was filled into the record above, so
  // this one follows from the date, 2026-03-15.
  EXPECT_EQ(now.wDayOfWeek, 0);

  auto tick = [&] { m_ui.Advance(TIMER_CLOCK_MS); };
  // Picture 10 of the clock set is the colon, after the digits 0 to 9; x 85 lies between the
  // hour's units at 60 and the minute's tens at 110.
  auto colonShows = [] { return At(85, 420) == Pixel(ClockDigit(10)); };
  tick();
  EXPECT_EQ(At(30, 420), Pixel(ClockDigit(2)));
  EXPECT_EQ(At(60, 420), Pixel(ClockDigit(3)));
  EXPECT_EQ(At(110, 420), Pixel(ClockDigit(4)));
  EXPECT_EQ(At(140, 420), Pixel(ClockDigit(7)));
  EXPECT_FALSE(colonShows()) << "the first tick shows no colon";
  tick();
  EXPECT_TRUE(colonShows());
  tick();
  EXPECT_FALSE(colonShows());

  // Text has no single known colour as the test pictures do, so a pixel counts as white when all
  // three colour channels exceed 200; the top byte is ignored.
  auto white = [](uint32_t p) { return (p & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && ((p >> 16) & 0xFF) > 200; };
  EXPECT_TRUE(AnyPixel(RECT{600, 400, 800, 440}, white)) << "the date";
  EXPECT_TRUE(AnyPixel(RECT{660, 440, 800, 480}, white)) << "the weekday";
  EXPECT_FALSE(AnyPixel(RECT{200, 400, 600, 480}, white)) << "the middle keeps the page buttons";
  EXPECT_EQ(At(310, 430), Pixel(PageDown(0)));
}

// Volume 0 leaves the tens place blank, while 7 is drawn as 07. Muting removes both digits and
// swaps the volume icon for the mute icon.
TEST_F(HomeFixture, VolumeBarDigitsAndMute) {
  Open();
  struct Case {
    int volume;
    BOOL mute;
    int tens;  // -1: nothing drawn there
    int units;
  } cases[] = {{0, FALSE, -1, 0}, {7, FALSE, 0, 7}, {40, FALSE, 4, 0}, {25, TRUE, -1, -1}};
  // All cases share one window, so each also has to clear what the one before drew: the muted 25
  // follows 40, whose 4 and 0 must be gone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    StoreVolume(c.volume);
    McuMute(c.mute);
    EXPECT_EQ(At(205, 440) == Pixel(kVolumeIcon), !c.mute);
    EXPECT_EQ(At(226, 440) == Pixel(kMuteIcon), static_cast<bool>(c.mute));
    const uint32_t tens = At(238, 445), units = At(258, 445);
    if (c.tens < 0) {
      // An empty place shows whatever lies behind it, so the check is that none of the ten digit
      // colours is there.
      for (int d = 0; d < 10; ++d) EXPECT_NE(tens, Pixel(VolumeDigit(d)));
    } else {
      EXPECT_EQ(tens, Pixel(VolumeDigit(c.tens)));
    }
    if (c.units < 0) {
      for (int d = 0; d < 10; ++d) EXPECT_NE(units, Pixel(VolumeDigit(d)));
    } else {
      EXPECT_EQ(units, Pixel(VolumeDigit(c.units)));
    }
  }
}

TEST_F(HomeFixture, AWallpaperChangeKeepsTheVolumeIndicator) {
  Open();
  StoreVolume(25);
  McuMute(FALSE);
  // This must hold before the change; otherwise the checks below could not tell an indicator that
  // was kept from one that was never drawn.
  ASSERT_EQ(At(258, 445), Pixel(VolumeDigit(5)));
  m_ui.Run([&] { m_home->SendMessage(WM_USER_SKINCHANGE, 3); });
  EXPECT_EQ(At(205, 440), Pixel(kVolumeIcon)) << "drawn again without waiting for a volume frame";
  EXPECT_EQ(At(238, 445), Pixel(VolumeDigit(2)));
  EXPECT_EQ(At(258, 445), Pixel(VolumeDigit(5)));
}

TEST_F(HomeFixture, HighlightMovesWithTheModeAndKeepsTheCaption) {
  Open();
  m_ui.Run([&] { m_home->Invalidate(); });
  const RECT radio = SlotRect(2), dvd = SlotRect(0);
  // Back home from the radio, whose screen leaves: the launcher keeps the radio's icon lit.
  PostMenu(MODE_RADIO);
  // Entering home lights no icon itself, so the highlight stays with the last mode that has one.
  PostMenu(MODE_HOME);
  EXPECT_EQ(At(radio.left + 10, radio.top + 10), Pixel(IconDown(3)));
  EXPECT_EQ(At(radio.left + 10, radio.top + 160), Pixel(Caption(3)));
  PostMenu(MODE_DISC);  // shows nothing over the launcher
  EXPECT_EQ(At(radio.left + 10, radio.top + 10), Pixel(IconUp(3)));
  EXPECT_EQ(At(dvd.left + 10, dvd.top + 10), Pixel(IconDown(1)));
  // The modes that light no icon; the screens the last three show over the launcher go with the
  // home mode.
  for (int mode : {0, 1, 18, 42, 43}) {
    // Home is entered after each mode so the launcher is in view when its pixels are read. The DVD
    // icon stays lit throughout, since none of these modes takes the highlight.
    PostMenu(mode);
    PostMenu(MODE_HOME);
    EXPECT_EQ(At(dvd.left + 10, dvd.top + 10), Pixel(IconDown(1))) << mode;
  }
  // The page strip keeps the highlight: it is still there after a round trip to page 2.
  Command(10020);
  Command(10019);
  EXPECT_EQ(At(dvd.left + 10, dvd.top + 10), Pixel(IconDown(1)));
  EXPECT_EQ(At(radio.left + 10, radio.top + 10), Pixel(IconUp(3)));
}

TEST_F(HomeFixture, MediaBadgesShowAndHide) {
  Open();
  m_ui.Run([&] { m_home->Invalidate(); });
  struct Case {
    int dev;
    // The slot whose icon carries the device's badge, in the default order: device 3 belongs to
    // slot 1, for example.
    int slot;
  } cases[] = {{0, 0}, {1, 15}, {2, 9}, {3, 1}, {4, 14}};
  // Slot rectangles are places in the whole strip of pages, so they match screen coordinates only
  // while page 0 is shown.
  ASSERT_EQ(Probe().Page(), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dev);
    const RECT r = SlotRect(c.slot);
    McuMediaState(TRUE, c.dev);
    // Slots 9, 14 and 15 lie on the next page, at x 800 or beyond. Their badges are still switched
    // on and off, but there is no screen pixel to read.
    if (r.left < 800) { EXPECT_EQ(At(r.left + 65, r.top + 40), Pixel(kBadge)); }
    McuMediaState(FALSE, c.dev);
    if (r.left < 800) { EXPECT_EQ(At(r.left + 65, r.top + 40), Pixel(IconUp(c.slot + 1))); }
  }
  // Whole pictures are compared, so a badge drawn at any place would show; -1 covers a number
  // below the range.
  const hu::Surface before = hu::screen::Compose();
  for (int dev : {5, 6, 9, -1}) McuMediaState(TRUE, dev);
  EXPECT_EQ(hu::screen::Compose().pixels, before.pixels) << "devices without an icon draw nothing";
}

TEST_F(HomeFixture, IconCommandsSendTheirKeys) {
  Open();
  // Discards what opening the window sent, so the next Drain holds the command's bytes alone.
  m_line.Drain();
  // Written out by hand, so one frame is checked without BuildMcuFrame. The 0x04 counts the bytes
  // 10 41 01 02, and the last byte brings the sum after 0x55 to a multiple of 256: 0x58 + 0xA8 =
  // 0x100.
  const Bytes radio{0x55, 0x04, 0x10, 0x41, 0x01, 0x02, 0xA8};
  Command(10002);
  EXPECT_EQ(m_line.Drain(), radio);
  struct Case {
    UINT id;
    BYTE key;
  } cases[] = {{10000, 3}, {10005, 1}, {10013, 22}, {10015, 26}, {10017, 0x26}, {10018, 10}};
  // Keys do not follow from the command numbers (10005 sends 1, 10000 sends 3), so each pair is
  // listed.
  for (const Case& c : cases) {
    Command(c.id);
    const BYTE data[2] = {1, c.key};
    // Two data bytes plus five of framing: 0x55, the length, 0x10, the command and the checksum.
    // The buffer needs its full size before the frame is built into it.
    Bytes expected(7);
    BuildMcuFrame(COM_CPU_TO_MCU_KEY, data, 2, expected.data());
    EXPECT_EQ(m_line.Drain(), expected) << c.id;
  }
  Command(10016);
  EXPECT_TRUE(m_line.Drain().empty()) << "the boot-logo icon sends no key";
}

TEST_F(HomeFixture, ShortButtonListBuildsNoLauncher) {
  // One short of the 22 entries, 19 icons and 3 page buttons. The launcher is then left out as a
  // whole rather than built in part.
  Open(21);
  m_ui.Run([&] { m_home->Invalidate(); });
  EXPECT_EQ(Probe().Entries().GetSize(), 0);
  EXPECT_EQ(At(40, 40), Pixel(kWallpaper));
  EXPECT_EQ(At(40, 190), Pixel(kWallpaper)) << "no caption either";
  EXPECT_EQ(Probe().FindButtonForMode(2), HOME_NO_BUTTON);
  Menu(MODE_HOME);
  McuMediaState(TRUE, 0);
  // The radio's mode (its icon's highlight), the strips built again for a new wallpaper and a
  // finger on every icon's and page button's place: none of it has an entry to draw.
  PostMenu(MODE_RADIO);
  PostMenu(MODE_HOME);
  m_ui.Run([&] { m_home->SendMessage(WM_USER_SKINCHANGE); });
  for (int i = 0; i < HOME_ENTRY_COUNT; ++i) {
    // Indices past the icons count on into the page buttons: 19 is page button 0 and 21 is page
    // button 2.
    const RECT r = i < HOME_ICON_COUNT ? SlotRect(i) : PageButtonRect(i - HOME_ICON_COUNT);
    // Without this gap the later taps could pass for the bounce of the first, and their places
    // would go untried.
    m_ui.Advance(kPressesApartMs);
    hu::input::Press(r.left + 10, r.top + 10);
    hu::input::Release(r.left + 10, r.top + 10);
    m_ui.Idle();
  }
  // Clears what the mode switches and taps above sent, so the final comparison sees command 10002
  // alone.
  m_line.Drain();
  Command(10021);
  // With a full list this command leads to page 2; without entries the page stays where it was.
  EXPECT_EQ(Probe().Page(), 0);
  EXPECT_EQ(At(40, 40), Pixel(kWallpaper));
  Command(10002);
  EXPECT_EQ(m_line.Drain(), (Bytes{0x55, 0x04, 0x10, 0x41, 0x01, 0x02, 0xA8})) << "commands still reach the MCU";
}

}  // namespace
}  // namespace home_test
