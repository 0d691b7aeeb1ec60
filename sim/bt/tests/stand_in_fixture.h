// A small program around the stand-in stack, as the phone program uses it: the two callbacks copy
// what an event carries and post it to this thread's message queue; the test reads the events
// from its own message loop, in order, waiting for each with a generous deadline.
#pragma once

#include <blueman.h>
#include <windows.h>
#include "platform/testing/temp_device_root.h"
#include "sim/bt/include/btsim_control.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace btsim::testing {

constexpr uint64_t kPhone = 0x5CF370123456ull;
constexpr uint64_t kUnit = 0x001BDC1042A7ull;
constexpr const char* kPin = "2468";

struct Event {
  uint32_t code = 0;
  uint32_t param = 0;
  bool hasData = false;
  std::vector<uint8_t> data;  // the copy taken inside the callback
  const void* raw = nullptr;  // the stack's own pointer, kept only to see it overwritten
  DWORD thread = 0;

  template <class T>
  T As() const {
    T value{};
    std::memcpy(&value, data.data(), std::min(sizeof value, data.size()));
    return value;
  }
  uint64_t Address() const { return As<uint64_t>(); }
  CallList Calls() const { return As<CallList>(); }
};

// A paired phone with every profile, phone-book download, 25 contacts and a combined history;
// `extra` lines ("key = value") set further keys or replace these.
std::string PhoneScenario(const std::string& extra = "");

class StackTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the settings and scenario and starts the stack; false when BM_Init refuses.
  bool Start(const std::string& scenario = PhoneScenario(), const std::string& settingsExtra = "");
  // Starts the stack without BTSIM_CONFIG, on the settings that come with the library.
  bool StartAsShipped();
  // Stops the stack and forgets the events it left.
  void Stop();

  // The next event; a test failure and an empty event when none comes in time.
  Event Next();
  // The next event must have this code (and this parameter).
  Event Expect(uint32_t code, std::optional<uint32_t> param = BT_STATUS_OK);
  // Nothing came before: applies the current mode again and sees its two events come next.
  void Fence();
  // A control line that must succeed.
  void Ctl(const std::string& line);

  void SetMode(uint32_t mode);
  // Paired (by the scenario) and connected on hands-free: the usual start of a call test.
  void ConnectHandsFree();
  void ExpectCalls(const Event& event, std::vector<std::pair<uint32_t, std::string>> statusAndNumber);

  std::vector<std::string> LogLines() const { return btsim::LogLines(); }
  bool Logged(const std::string& line) const;

  hu::testing::TempDeviceRoot m_root;
  std::filesystem::path m_desktop;
  DWORD m_thread = 0;
  uint32_t m_mode = 0;
};

}  // namespace btsim::testing
