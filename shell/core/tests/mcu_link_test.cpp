// The MCU link through a real pty: the exact bytes the senders write, and the frames the
// reader hands on from the bytes the MCU sends.
#include "platform/testing/pty_pair.h"
#include "platform/testing/taken_pty.h"
#include "platform/testing/temp_device_root.h"
#include "shell/core/mcu/ComPort.h"
#include "shell/core/mcu/McuDispatcher.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/core/mcu/McuReassembler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Frames as the frame callback saw them: LEN, ADDR, CMD and the data.
struct Received {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<Bytes> frames;

  static void Callback(void* owner, BYTE* frame, int length, BYTE*) {
    auto* self = static_cast<Received*>(owner);
    std::lock_guard<std::mutex> guard(self->lock);
    self->frames.emplace_back(frame + 1, frame + length - 1);
    self->changed.notify_all();
  }
  std::vector<Bytes> WaitFor(size_t count) {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [&] { return frames.size() >= count; });
    return frames;
  }
};

// The shell's own port carries what the senders write; a port of the test's own, on the same
// line, shows what the reader hands on.
class McuLinkTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(m_port.Open(&m_received, 12, 38400, 0, 8, 1)); }
  void TearDown() override {
    m_port.Close();
    McuPort().Close();
  }
  void OpenShellPort() { ASSERT_TRUE(McuPort().Open(nullptr, 12, 38400, 0, 8, 1)); }
  // Writes the start poll until the MCU's end has it: the port refuses while its line is away.
  void PollUntilTheMcuHears() {
    const Bytes poll = {0x55, 0x02, 0x10, 0x01, 0xED};
    Bytes reached;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (reached.empty() && std::chrono::steady_clock::now() < deadline) {
      m_port.Write(poll.data(), static_cast<DWORD>(poll.size()));
      reached = m_line.Drain();
    }
    ASSERT_GE(reached.size(), poll.size()) << "the MCU hears the shell";
    EXPECT_EQ(Bytes(reached.end() - static_cast<long>(poll.size()), reached.end()), poll);
  }

  hu::testing::PtyPair m_line{12};
  Received m_received;
  CComPort m_port{Received::Callback};
};

TEST_F(McuLinkTest, SendersWriteExactFrames) {
  m_port.Close();
  OpenShellPort();
  const BYTE radioKey[] = {1, 2};
  struct Case {
    BOOL sent;
    Bytes wire;
  } cases[] = {
      {SendToMcu(0, COM_CPU_TO_MCU_START, NULL), {0x55, 0x02, 0x10, 0x01, 0xED}},
      {SendToMcu(2, COM_CPU_TO_MCU_KEY, radioKey), {0x55, 0x04, 0x10, 0x41, 0x01, 0x02, 0xA8}},
      {SendStrToMcu(COM_CPU_TO_MCU_KEY, "\x01\x0D"), {0x55, 0x04, 0x10, 0x41, 0x01, 0x0D, 0x9D}},
      {SendStrToMcu(COM_CPU_TO_MCU_BEEP, NULL), {0x55, 0x02, 0x10, 0x05, 0xE9}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.sent);
    EXPECT_EQ(m_line.Receive(c.wire.size()), c.wire);
  }
}

TEST_F(McuLinkTest, LengthLimitsOfTheSenders) {
  m_port.Close();
  OpenShellPort();
  BYTE data[69];
  for (int i = 0; i < 69; ++i) data[i] = static_cast<BYTE>(i);
  EXPECT_FALSE(SendToMcu(69, 0x30, data));
  std::string longText(254, 'a');
  EXPECT_FALSE(SendStrToMcu(0x30, longText.c_str()));
  ASSERT_TRUE(SendToMcu(68, 0x30, data));
  Bytes frame = m_line.Receive(73);
  ASSERT_EQ(frame.size(), 73u);
  EXPECT_EQ(frame[1], 70);
  unsigned sum = 0;
  for (size_t i = 1; i < frame.size(); ++i) sum += frame[i];
  EXPECT_EQ(sum % 256, 0u);
  EXPECT_TRUE(m_line.Drain().empty());  // the refused frames sent nothing
}

TEST_F(McuLinkTest, SendersWithoutAnOpenPortSendNothing) {
  EXPECT_TRUE(SendToMcu(0, COM_CPU_TO_MCU_START, NULL));
  EXPECT_TRUE(m_line.Drain().empty());
}

TEST_F(McuLinkTest, AFrameSplitAcrossBurstsIsStillDecoded) {
  m_line.Send({0x00, 0x55, 0x04, 0x10});
  m_line.Send({0x41, 0x01});
  m_line.Send({0x02, 0xA8, 0x55, 0x03, 0x10, 0x10, 0x02, 0xDB});
  auto frames = m_received.WaitFor(2);
  EXPECT_EQ(frames[0], (Bytes{0x04, 0x10, 0x41, 0x01, 0x02}));
  EXPECT_EQ(frames[1], (Bytes{0x03, 0x10, 0x10, 0x02}));
}

TEST_F(McuLinkTest, OpenTwiceKeepsTheSamePort) {
  HANDLE before = m_port.m_line.Handle();
  EXPECT_TRUE(m_port.Open(&m_received, 12, 38400, 0, 8, 1));
  EXPECT_EQ(m_port.m_line.Handle(), before);
}

TEST_F(McuLinkTest, ClosingOnASilentLineEndsTheReader) {
  // No byte ever arrives: the reader sits in WaitCommEvent, and closing ends it cooperatively.
  m_port.Close();
  EXPECT_EQ(m_port.m_hThread, nullptr);
  EXPECT_FALSE(m_port.IsOpen());
  m_port.Close();  // closing again does nothing
}

// The line is the shell's alone: another port on it is refused while it is open.
TEST_F(McuLinkTest, ASecondPortOnTheLineIsRefused) {
  EXPECT_FALSE(McuPort().Open(nullptr, 12, 38400, 0, 8, 1));
  EXPECT_FALSE(McuPort().IsOpen());
}

// The MCU restarted: its end of the line hung up and a new one is linked at the same path. The
// port opens the line there again, and frames go both ways as before.
TEST_F(McuLinkTest, AnMcuThatRestartedIsReachedAgain) {
  m_line.Restart();
  ASSERT_NO_FATAL_FAILURE(PollUntilTheMcuHears());
  m_line.Send({0x55, 0x03, 0x10, 0x10, 0x02, 0xDB});
  EXPECT_EQ(m_received.WaitFor(1).back(), (Bytes{0x03, 0x10, 0x10, 0x02})) << "the shell hears the new MCU";
  EXPECT_TRUE(m_port.IsOpen());
}

// The MCU ends, and the pty number its line had is taken by someone else the moment the port
// lets go of the hung-up line. The link the MCU left still names that number, yet the port never
// takes the other's line, and it reaches the new MCU as soon as that one is linked.
TEST_F(McuLinkTest, AStaleLinkNeverLeadsToALineSomeoneElseTookAndTheNewMcuIsReached) {
  const hu::testing::TempDeviceRoot otherUnit;
  hu::SetDeviceRoot(m_line.Root().string());  // the shell's device stays this one
  std::filesystem::create_directories(otherUnit.Path() / "dev");
  const std::filesystem::path takers[] = {{}, otherUnit.Path() / "dev" / "COM12"};
  for (const std::filesystem::path& link : takers) {
    SCOPED_TRACE(link.empty() ? "a program's own pty" : "another unit's MCU line");
    const std::string number = ptsname(m_line.Master());
    m_line.CloseMaster();
    // The number comes free once the port has closed the hung-up line, and is taken at once;
    // the new MCU comes only when the port has followed the stale link to the other's line.
    const hu::testing::TakenPty other(number, link);
    ASSERT_EQ(other.Number(), number) << "the number is taken by the other";
    ASSERT_TRUE(other.WaitForAnOpen()) << "the port opens what the link names";

    m_line.Restart();
    ASSERT_NO_FATAL_FAILURE(PollUntilTheMcuHears());
    EXPECT_FALSE(other.Heard()) << "the other's line heard nothing";
  }
}

TEST(McuLinkOpen, MissingPortFails) {
  hu::testing::PtyPair line(3);
  CComPort port(McuFrameCallback);
  EXPECT_FALSE(port.Open(NULL, 12, 38400, 0, 8, 1));
  EXPECT_EQ(port.m_hThread, nullptr);
  EXPECT_FALSE(port.IsOpen());
}

}  // namespace
