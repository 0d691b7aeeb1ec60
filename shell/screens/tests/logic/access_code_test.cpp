// The access code as the unit keeps it: set as text in the image, sealed with the device's key at
// the first check, and from then on only sealed; a code that is not four digits, or that does not
// open on this device, opens nothing.
#include "hu/trace.h"
#include "platform/testing/temp_device_root.h"
#include "shell/screens/system/AccessCode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

const std::string kKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvane\\Service]\n";

class AccessCode : public ::testing::Test {
protected:
  void Set(const std::string& value) { root.Write("registry.txt", kKey + value); }
  std::string Registry() const { return root.Read("registry.txt"); }
  hu::testing::TempDeviceRoot root;
};

TEST_F(AccessCode, TheImagesTextIsSealedAtTheFirstCheckAndStillOpens) {
  Set("\"AccessCode\"=\"2580\"\n");
  hu::trace::StartCapture();
  EXPECT_FALSE(AccessCodeMatches(1234));
  EXPECT_EQ(Registry().find("2580"), std::string::npos) << "sealed in place of the text: " << Registry();
  EXPECT_NE(Registry().find("\"AccessCode\"=hex:"), std::string::npos);
  EXPECT_TRUE(AccessCodeMatches(2580));
  EXPECT_FALSE(AccessCodeMatches(258));
  EXPECT_TRUE(AccessCodeMatches(2580));
  for (const std::u16string& trace : hu::trace::TakeCaptured()) EXPECT_EQ(trace.find(u"2580"), std::u16string::npos);
  hu::trace::StopCapture();
}

TEST_F(AccessCode, LeadingZerosCountAsDigits) {
  Set("\"AccessCode\"=\"0042\"\n");
  EXPECT_TRUE(AccessCodeMatches(42));
  EXPECT_TRUE(AccessCodeMatches(42)) << "sealed, the same";
}

TEST_F(AccessCode, AnythingButFourDigitsOpensNothing) {
  for (const std::string& value :
       {std::string(""), std::string("\"AccessCode\"=\"\"\n"), std::string("\"AccessCode\"=\"258\"\n"),
        std::string("\"AccessCode\"=\"25800\"\n"), std::string("\"AccessCode\"=\"25a0\"\n"),
        std::string("\"AccessCode\"=\"-258\"\n"), std::string("\"AccessCode\"=dword:00000a14\n"),
        std::string("\"AccessCode\"=hex:01,02,03\n")}) {
    Set(value);
    for (DWORD code : {0u, 258u, 2580u, 25800u}) EXPECT_FALSE(AccessCodeMatches(code)) << value << code;
  }
  std::filesystem::remove(root.Path() / "registry.txt");
  EXPECT_FALSE(AccessCodeMatches(0));
}

TEST_F(AccessCode, ACodeSealedOnAnotherDeviceOpensNothing) {
  Set("\"AccessCode\"=\"2580\"\n");
  ASSERT_TRUE(AccessCodeMatches(2580));
  const std::string sealed = Registry();
  hu::testing::TempDeviceRoot other;
  other.Write("registry.txt", sealed);
  EXPECT_FALSE(AccessCodeMatches(2580));
}

}  // namespace
