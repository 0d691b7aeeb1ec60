// The number pad: what typing, backspace and enter send for the media source and for the iPod,
// when it hides itself, and how its opener's button toggles it.
#include "media_fixture.h"
#include "shell/screens/media/CdDlg.h"
#include "shell/screens/media/DvdManNumDlg.h"

namespace media_test {
namespace {

// Opens the pad on its own and drives it by taps alone; the tests then compare the bytes that went
// to the MCU. Reading them with Mcu() also empties them, so each check sees only what was sent
// since the one before.
class NumberPad : public MediaFixture {
protected:
  // A pad opened the way its openers make it (the media browser and the iPod screen too).
  CDvdManNumDlg* OpenPad(int maximum, BOOL bMedia) {
    CDvdManNumDlg* pad = Open<CDvdManNumDlg>(IDD_DVDMANNUM, maximum, bMedia);
    m_ui.Run([&] { pad->ShowWindow(SW_SHOW); });
    return pad;
  }
  void Type(std::initializer_list<int> digits) {
    for (int d : digits) Tap(PadKey(d).x, PadKey(d).y);
  }
  // The bytes of n taps that do nothing but beep; 0 gives no bytes.
  static Bytes Beeps(int n) {
    Bytes out;
    for (int i = 0; i < n; ++i) out = Join({out, KeyBeep()});
    return out;
  }
};

TEST_F(NumberPad, MediaDigitsSendNothingUntilEnterSendsTheNumber) {
  CDvdManNumDlg* pad = OpenPad(12, TRUE);
  EXPECT_EQ(At(80, 120), Pixel(kNumBar)) << "the number field";
  EXPECT_EQ(At(PadKey(1).x, PadKey(1).y), Pixel(ButtonUp(1)));
  // A refused digit still beeps, but the number stays 1, and that is what enter sends.
  Type({1, 3});  // 13 is beyond 12: the 3 is refused
  EXPECT_EQ(Mcu(), Beeps(2));
  Tap(kPadEnter.x, kPadEnter.y);
  EXPECT_EQ(Mcu(), Join({KeyBeep(), MediaKey({0x36, 0, 1})}));
  EXPECT_FALSE(Visible(pad)) << "enter hides the pad";
}

TEST_F(NumberPad, EnterSendsNothingForNoNumberOrZero) {
  for (std::initializer_list<int> typed : {std::initializer_list<int>{}, {0}, {0, 0}}) {
    CDvdManNumDlg* pad = OpenPad(100, TRUE);
    Type(typed);
    Tap(kPadEnter.x, kPadEnter.y);
    // One beep for each digit and one for enter, with no key frame after them.
    EXPECT_EQ(Mcu(), Beeps(static_cast<int>(typed.size()) + 1));
    EXPECT_FALSE(Visible(pad));
    Close();
  }
}

TEST_F(NumberPad, BackspaceTakesTheLastDigit) {
  OpenPad(250, TRUE);
  Type({2, 4});
  // 24 becomes 2, and the 5 then makes it 25. The five beeps are three digits, backspace and
  // enter.
  Tap(kPadBackspace.x, kPadBackspace.y);
  Type({5});
  Tap(kPadEnter.x, kPadEnter.y);
  EXPECT_EQ(Mcu(), Join({Beeps(5), MediaKey({0x36, 0, 25})}));
}

TEST_F(NumberPad, IpodDigitsSendTheirKeysEvenWhenRefused) {
  OpenPad(12, FALSE);
  Type({1, 3});
  Tap(kPadEnter.x, kPadEnter.y);
  // A digit's key is 16 plus the digit, so this frame carries the 1. The 3 goes out as well,
  // though 13 is beyond 12, and enter still sends 1.
  const Bytes ipodKey13 = McuFrame(COM_CPU_TO_MCU_KEY, {7, 16 + 1});
  const Bytes ipodKey3 = McuFrame(COM_CPU_TO_MCU_KEY, {7, 16 + 3});
  EXPECT_EQ(Mcu(), Join({KeyBeep(), ipodKey13, KeyBeep(), ipodKey3, KeyBeep(),
                         McuFrame(COM_CPU_TO_MCU_KEY, {7, 0x20, 0, 1})}));
}

// The number goes to the MCU in two bytes: a larger maximum is taken as 65535, so that no number
// is sent with its high byte cut off.
TEST_F(NumberPad, AMaximumBeyondTwoBytesIsHeldTo65535) {
  OpenPad(70000, TRUE);
  Type({6, 6, 0, 0, 0});
  Tap(kPadEnter.x, kPadEnter.y);
  // 0x19C8 is 6600: 25 * 256 + 200. The fifth digit beeps but is not taken.
  EXPECT_EQ(Mcu(), Join({Beeps(6), MediaKey({0x36, 0x19, 0xC8})})) << "66000 is refused: 6600";
  Close();
  OpenPad(70000, TRUE);
  Type({6, 5, 5, 3, 5});
  Tap(kPadEnter.x, kPadEnter.y);
  // The limit itself is still accepted and fills both bytes.
  EXPECT_EQ(Mcu(), Join({Beeps(6), MediaKey({0x36, 0xFF, 0xFF})}));
  Close();
  OpenPad(-5, TRUE);
  Type({0, 1});
  Tap(kPadEnter.x, kPadEnter.y);
  EXPECT_EQ(Mcu(), Beeps(3)) << "a maximum below 0 allows nothing";
}

TEST_F(NumberPad, HidesTenSecondsAfterOpeningAndFiveAfterTheLastPress) {
  CDvdManNumDlg* pad = OpenPad(12, TRUE);
  Advance(9999);
  EXPECT_TRUE(Visible(pad));
  Advance(1);
  EXPECT_FALSE(Visible(pad)) << "never touched: 10 s";
  Close();

  pad = OpenPad(12, TRUE);
  Advance(4000);
  // The press replaces the ten seconds from opening with five of its own: pressed at 4 s, the pad
  // goes at 9 s.
  Press(PadKey(1).x, PadKey(1).y);
  Advance(3000);
  Release(PadKey(1).x, PadKey(1).y);
  Advance(1999);
  EXPECT_TRUE(Visible(pad));
  Advance(1);
  EXPECT_FALSE(Visible(pad)) << "5 s from the press, not the release";
}

TEST_F(NumberPad, APressReleasedElsewhereFiresNothing) {
  OpenPad(12, FALSE);
  // On an iPod pad a digit that fired would send its key at once; here not even a beep goes out,
  // for the 1 or the 9.
  Press(PadKey(1).x, PadKey(1).y);
  EXPECT_EQ(At(PadKey(1).x, PadKey(1).y), Pixel(ButtonDown(1)));
  Release(PadKey(9).x, PadKey(9).y);
  EXPECT_EQ(At(PadKey(1).x, PadKey(1).y), Pixel(ButtonUp(1)));
  EXPECT_EQ(Mcu(), Bytes{});
}

TEST_F(NumberPad, TheOpenersButtonTogglesAFreshPad) {
  CCdDlg* cd = Open<CCdDlg>(IDD_CD);
  FromMcu({TrackInfo(1, 1, 0, 12, 0, 3, 0)});
  Tap(kCdNumPad.x, kCdNumPad.y);
  ASSERT_NE(PageOwnerProbe(*cd).NumDlg(), nullptr);
  EXPECT_TRUE(Visible(PageOwnerProbe(*cd).NumDlg()));
  // This 1 must not reach the next pad, or it would stand before the 2 typed there.
  Type({1});
  Advance(5000);  // hidden, not gone
  ASSERT_NE(PageOwnerProbe(*cd).NumDlg(), nullptr);
  EXPECT_FALSE(Visible(PageOwnerProbe(*cd).NumDlg()));
  Tap(kCdNumPad.x, kCdNumPad.y);
  ASSERT_NE(PageOwnerProbe(*cd).NumDlg(), nullptr) << "a hidden pad makes way for a fresh one";
  EXPECT_TRUE(Visible(PageOwnerProbe(*cd).NumDlg()));
  Type({2});
  Tap(kPadEnter.x, kPadEnter.y);
  // The bytes of the earlier taps are still unread here, so only the end is compared.
  const Bytes sent = Mcu();
  const Bytes two = MediaKey({0x36, 0, 2});
  EXPECT_EQ(Bytes(sent.end() - static_cast<long>(two.size()), sent.end()), two) << "the fresh pad typed 2 alone";
  // Enter has only hidden the pad, so the first tap brings a fresh one and the second removes it.
  Tap(kCdNumPad.x, kCdNumPad.y);
  Tap(kCdNumPad.x, kCdNumPad.y);
  EXPECT_EQ(PageOwnerProbe(*cd).NumDlg(), nullptr) << "a shown pad goes on the second tap";
}

}  // namespace
}  // namespace media_test
