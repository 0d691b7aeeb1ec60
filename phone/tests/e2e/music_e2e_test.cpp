// Bluetooth music end to end: the shell's music source opens the phone program's music screen,
// whose keys and the steering wheel's reach the phone through the stand-in stack, and whose
// opening and closing the shell reports to the MCU.
#include "phone/testing/phone_device.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using e2e::WaitUntil;

constexpr const char* kScenario =
    "name = Lindqvist P7\naddress = 5C:F3:70:12:34:56\nprofiles = hfp hsp a2dp avrcp dun\npaired = yes\n";
constexpr const char16_t* kPlayPicture = u"\\ResidentFlash2\\app\\UI800480\\avrcp\\play_up.bmp";
constexpr const char* kKeyOf = "call AVRCP_SendCommand 5C:F3:70:12:34:56 ";

class PhoneMusic : public e2e::PhoneDevice {
protected:
  void SetUp() override {
    MakeDevice("hu-music");
    StartWithPhone(kScenario);
  }
};

TEST_F(PhoneMusic, TheShellsMusicSourceOpensTheScreenWhoseKeysAndTheWheelsReachThePhone) {
  ASSERT_EQ(Mode(24), 0);  // the MCU switches to Bluetooth music
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 02 10 DB"); })) << "A2DPSTART";
  ASSERT_TRUE(WaitUntil([&] { return PhoneInFront() && Shows(kPlayPicture, 280, 410); }))
      << "the music screen in front";
  EXPECT_TRUE(StackLogged("call A2DP_SetVolume 0xFFFFFFFF"));
  ASSERT_TRUE(WaitUntil([&] { return StackLogged("cnf AVRCP_CONNECT"); })) << Stack();

  ASSERT_EQ(Tap(330, 440), 0);  // play
  ASSERT_TRUE(WaitUntil([&] { return StackLogged(std::string(kKeyOf) + "0x44"); })) << Stack();
  // The wheel's next key, as the MCU sends it.
  ASSERT_EQ(McuCtl({"frame", "55 03 10 04 02 E7"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return StackLogged(std::string(kKeyOf) + "0x4B"); })) << Stack();

  ASSERT_EQ(Mode(1), 0);  // home
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 02 11 DA"); })) << "A2DPEND";
  EXPECT_TRUE(WaitUntil([&] { return StackLogged("call A2DP_SetVolume 0\n"); }));
  EXPECT_TRUE(WaitUntil([&] { return StackLogged(std::string(kKeyOf) + "0x46"); })) << "the playing phone paused";
}

}  // namespace
