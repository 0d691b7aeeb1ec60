// A storm of calls end to end: the stand-in phone rings, identifies and hangs up a hundred callers
// as fast as its control socket takes the lines, with the window server, the MCU simulator, the
// shell and the phone program as real processes. The car hears of the calls that no longer exist
// only as far as the phone program had shown them, and the call after the storm reaches it as any
// call does.
#include "phone/testing/phone_device.h"
#include "sim/bt/common/ControlSocket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using e2e::WaitUntil;

constexpr int kStormCalls = 100;
constexpr const char* kScenario =
    "name = Lindqvist P7\naddress = 5C:F3:70:12:34:56\nprofiles = hfp hsp a2dp avrcp dun\npaired = yes\n";
// The call states and numbers the shell reports to the MCU ("55 03 10 02 04 E7", "55 0A 10 02 20 ...").
constexpr const char* kCallFrame = " 10 02 ";
constexpr const char* kAfterStormNumber = "55 0A 10 02 20 35 35 35 39 39 39 39";
constexpr const char* kHung = "55 03 10 02 02 E9";

class PhoneStorm : public e2e::PhoneDevice {
protected:
  void SetUp() override {
    MakeDevice("hu-phone-storm");
    StartWithPhone(kScenario);
  }
  // A line to the stand-in stack straight through its socket, as fast as a storm comes.
  std::string Line(const std::string& line) {
    return btsim::ControlSocket::Ask((m_dir / "desktop" / "btsim.sock").string(), line).value_or("no stack");
  }
  int CallFramesSince(size_t mark) const {
    int count = 0;
    for (const std::string& frame : ShellFramesSince(mark)) count += frame.find(kCallFrame) == 5;
    return count;
  }
};

TEST_F(PhoneStorm, AHundredCallsComeAndGoAndTheCarIsToldOfFewOfThemThenOfTheNextCallAsEver) {
  const size_t mark = LogMark();
  for (int i = 0; i < kStormCalls; ++i) {
    const std::string number = std::to_string(5550100 + i);
    for (const std::string& line : {"ring " + number, "callerid " + number, std::string("remote-hangup")})
      ASSERT_EQ(Line(line).substr(0, 2), "ok") << line;
  }
  ASSERT_EQ(Line("ring 5559999").substr(0, 2), "ok");
  ASSERT_EQ(Line("callerid 5559999").substr(0, 2), "ok");

  ASSERT_TRUE(WaitUntil([&] { return Sent('<', kAfterStormNumber, mark); })) << "the call after the storm";
  ASSERT_TRUE(WaitUntil([&] { return PhoneInFront(); })) << "the phone program shows it";
  // Each call the phone program shows costs the car three frames (INCOMING, the number, HUNG);
  // news of calls gone before it got to them costs none.
  EXPECT_LT(CallFramesSince(mark), 30) << "of " << 3 * kStormCalls << " for every call";

  const size_t afterStorm = LogMark();
  ASSERT_EQ(Line("remote-hangup").substr(0, 2), "ok");
  ASSERT_TRUE(WaitUntil([&] { return Sent('<', kHung, afterStorm); })) << "and its end";
}

}  // namespace
