// Helpers of the Bluetooth application tests: a private device root with the phone program's
// settings folder, wide texts for messages, and the phone application's state cleared.
#pragma once

#include "bt/include/GPhoneApp.h"
#include "hu/text.h"
#include "platform/testing/temp_device_root.h"

#include <gtest/gtest.h>

#include <string>

namespace bttest {

inline std::string Narrow(const char16_t* text) { return hu::ToUtf8(std::u16string(text)); }

class AppTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_PhoneApp.m_pDeviceList.reset();
    g_PhoneApp.m_pKnownList.reset();
  }
  // Its own reset only: a fixture's SetUp may start things that a teardown must not.
  void TearDown() override { AppTest::SetUp(); }

  void WriteRegistry(const std::string& text) const { root.Write("registry.txt", text); }
  void WriteConfig(const std::string& name, const std::string& text) const {
    root.Write("ResidentFlash/config/" + name, text);
  }
  std::string ReadConfig(const std::string& name) const { return root.Read("ResidentFlash/config/" + name); }

  hu::testing::TempDeviceRoot root;
};

}  // namespace bttest
