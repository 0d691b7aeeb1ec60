// The phone program among hostile programs, end to end: the window server, the MCU simulator,
// the shell and the phone program it starts as real processes, and a program that speaks the
// protocol itself to send the phone program every message number there is, with odd parameters,
// after taking every window the server lets it.
#include "phone/testing/phone_device.h"
#include "shell/testing/hostile_program.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using e2e::ResidentKb;
using e2e::WaitUntil;

constexpr const char* kScenario =
    "name = Lindqvist P7\naddress = 5C:F3:70:12:34:56\nprofiles = hfp hsp a2dp avrcp dun\npaired = yes\n";

class PhoneHostile : public e2e::PhoneDevice {
protected:
  void SetUp() override {
    MakeDevice("hu-phone-hostile");
    // Freed memory that the sanitizer's quarantine holds back would count as grown.
    m_env.push_back("ASAN_OPTIONS=quarantine_size_mb=1");
    StartWithPhone(kScenario);
  }
};

TEST_F(PhoneHostile, ThePhoneProgramOutlivesEveryMessageFromAHostileProgramAndStillTakesACall) {
  e2e::PauseBetweenPresses();
  ASSERT_EQ(Winctl({"tap", "105", "277"}), 0);  // the launcher's phone icon
  ASSERT_TRUE(WaitUntil([&] { return PhoneInFront(); })) << "the phone program shows in front";
  const std::string phone = PhonePid();
  const std::string main = Front().hwnd;
  const long before = ResidentKb(std::stoi(phone));
  const size_t quiet = LogMark();
  e2e::HostileProgram hostile(Device(), m_env, std::stoi(phone));
  // The shell's own messages open screens (the music screen) that stay until the shell closes
  // its pop-ups, as it does when the driver leaves them; a send that opened one is answered then.
  const auto closePopUps = [&] {
    for (const e2e::Listed& w : Windows())
      if (w.pid == phone && w.visible && w.hwnd != main) Winctl({"post", w.hwnd, "0x5507", "0", "0"});
  };
  ASSERT_EQ(hostile.WaitForReport(closePopUps), e2e::HostileProgram::AllAnswered());
  ASSERT_EQ(PhonePid(), phone) << "the phone program and its main window are still there";
  EXPECT_LT(ResidentKb(std::stoi(phone)) - before, 24 * 1024) << "kilobytes the phone program grew by";
  // No call came, went or was taken: the phone told the shell of none.
  for (const char* call : {"55 03 10 02 02", "55 03 10 02 03", "55 03 10 02 04", "55 03 10 02 05"})
    EXPECT_FALSE(Sent('<', call, quiet)) << call;

  // Among the shell's own messages was its disconnect: the phone connects again, and rings. The
  // hostile program's windows are still there: the phone's broadcasts reach them too.
  const size_t mark = LogMark();
  ASSERT_EQ(BtCtl({"connect", "hfp"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 02 01 EA", mark); })) << "CONNECT";
  ASSERT_EQ(BtCtl({"ring", "5551234"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 02 04 E7", mark); })) << "INCOMING";
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 0A 10 02 20 35 35 35 31 32 33 34 5B", mark); })) << "the number";
  ASSERT_TRUE(WaitUntil([&] { return PhoneInFront(); })) << "the incoming call shows in front";
  ASSERT_EQ(BtCtl({"remote-hangup"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 02 02 E9", mark); })) << "HUNG";
}

}  // namespace
