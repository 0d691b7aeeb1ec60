// The main window's line to the MCU when the MCU is not there as the shell starts: the shell
// looks for it at the pace of its wait after a hang-up, says once why it cannot have the line,
// and reaches an MCU of a person's own (a pty linked by hand, nothing of the project's on it) as
// soon as its line is linked.
#include "hu/clock.h"
#include "hu/text.h"
#include "hu/trace.h"
#include "platform/testing/own_pty.h"
#include "shell/testing/home_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace home_test {
namespace {

struct Start {
  const char* name;
  std::function<void(const std::filesystem::path& port, const hu::testing::OwnPty& other)> make;
  const char* said;  // the line's refusal as the log says it
};

const Start kStarts[] = {
    {"no_line", [](const auto& port, const auto&) { std::filesystem::remove(port); }, "serial: dev/COM12 is not there"},
    {"a_link_to_nothing",
     [](const auto& port, const auto&) {
       std::filesystem::remove(port);
       std::filesystem::create_symlink(port.parent_path() / "gone", port);
     },
     "which is not there"},
    // A link left behind long ago names a pty someone has made since.
    {"a_stale_link",
     [](const auto& port, const auto& other) {
       other.LinkAs(port);
       hu::testing::SetLinkAnHourBack(port);
     },
     "allocated after the link: a stale link"},
};

class HomeMcuLine : public HomeFixture, public ::testing::WithParamInterface<Start> {
protected:
  std::filesystem::path Port() const { return m_line.Root() / "dev" / "COM12"; }
  void Advance(uint64_t ms) {
    m_ui.Run([ms] { hu::clock::Advance(ms); });
  }
  // The traces so far that contain `part`.
  size_t Said(const std::string& part) {
    for (const std::u16string& line : hu::trace::TakeCaptured()) m_said.push_back(hu::ToUtf8(line));
    return static_cast<size_t>(std::count_if(m_said.begin(), m_said.end(),
                                             [&](const std::string& line) { return line.find(part) != line.npos; }));
  }

  std::vector<std::string> m_said;
};

TEST_P(HomeMcuLine, IsLookedForUntilAnMcuOfItsOwnIsLinkedAndTheReasonIsSaidOnce) {
  const hu::testing::OwnPty other;
  GetParam().make(Port(), other);
  hu::trace::StartCapture();
  Open();
  EXPECT_FALSE(McuPort().IsOpen());
  for (int tick = 0; tick < 10; ++tick) Advance(100);  // the port looked for again, and polls sent to no one
  EXPECT_EQ(Said(GetParam().said), 1u);
  EXPECT_EQ(Said("serial: dev/COM12"), 1u) << "one reason, said once";
  EXPECT_EQ(Said("waiting for the MCU"), 1u);
  EXPECT_TRUE(other.Drain().empty()) << "a pty that is not the line hears nothing";

  const hu::testing::OwnPty mcu;
  mcu.LinkAs(Port());
  const Bytes poll = McuFrame(COM_CPU_TO_MCU_START);
  Bytes heard;
  for (int tick = 0; tick < 10 && std::search(heard.begin(), heard.end(), poll.begin(), poll.end()) == heard.end();
       ++tick) {
    Advance(100);
    const Bytes more = mcu.Drain();
    heard.insert(heard.end(), more.begin(), more.end());
  }
  EXPECT_NE(std::search(heard.begin(), heard.end(), poll.begin(), poll.end()), heard.end()) << "the start poll";
  EXPECT_TRUE(McuPort().IsOpen());
  hu::trace::StopCapture();
}

INSTANTIATE_TEST_SUITE_P(Starts, HomeMcuLine, ::testing::ValuesIn(kStarts),
                         [](const ::testing::TestParamInfo<Start>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace home_test
