// The MCU's own state (status, clock, modes, power, backlight, reverse gear), the audio and
// settings keys, the video inputs and wheel-key learning.
#include "McuTestSupport.h"
#include "platform/testing/build_tree.h"
#include "sim/mcu/ControlHelp.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace mcusim::test {
namespace {

// Balance, fader, preset, tone B, tone A, volume, key beep, loudness, switches 2, 3 and 1.
const char* const kDefaults = "audio block 7 7 0 7 7 15 1 0 0 0 0";

TEST(Core, StartPollGetsTheStatusTheSettingsAndOnceTheMode) {
  Mcu mcu;
  EXPECT_EQ(mcu.Shell(0x01),
            (Lines{"0: 01 07 E8 03 05 0A 14 1E 00 0F 00 01 01 02 00 07 02 01 00 03 00 00 04 00 00 10 01", kDefaults,
                   "mode 1"}));
  EXPECT_EQ(mcu.Shell(0x01).size(), 2u);
}

TEST(Core, TheShellSetsTheClockWhichRunsOnTheMcusOwn) {
  Mcu mcu;
  mcu.Shell(0x07, {0x07, 0xEA, 1, 2, 3, 4, 5});
  mcu.Run(61'000);
  std::string reply;
  mcu.Ctl("time", &reply);
  EXPECT_EQ(reply, "ok 2026-01-02 03:05:06");
  mcu.Shell(0x04, {0x07, 0xEA, 13, 2, 3, 4, 5});  // no month 13: the clock keeps its time
  mcu.Ctl("time", &reply);
  EXPECT_EQ(reply, "ok 2026-01-02 03:05:06");
  EXPECT_EQ(mcu.Ctl("time query"), Lines{"22:"});
}

TEST(Core, KeysModesPowerBacklightAndReverse) {
  Mcu mcu;
  EXPECT_EQ(mcu.Key({1, 0x26}), Lines{"mode 40"});
  EXPECT_EQ(mcu.Key({1, 13}), Lines{"mode 1"});
  EXPECT_EQ(mcu.Key({1, 99}), Lines{});
  EXPECT_EQ(mcu.Ctl("key 2 21"), (Lines{"radio fast 8760", "radio preset 0", "radio pilot 0"}));

  // A tap on the black screen wakes the backlight; with the backlight on a beep is only a beep.
  EXPECT_EQ(mcu.Ctl("backlight off"), Lines{"9: 00"});
  EXPECT_EQ(mcu.Shell(0x05), Lines{"9: 01"});
  EXPECT_EQ(mcu.Shell(0x05), Lines{});
  EXPECT_EQ(mcu.Ctl("reverse on"), Lines{"21: 01"});

  EXPECT_EQ(mcu.Ctl("power off"), Lines{"3: 00"});
  EXPECT_EQ(mcu.Shell(0x01), Lines{});
  mcu.Ctl("power on");
  EXPECT_EQ(mcu.Shell(0x01).back(), "mode 1");

  std::string reply;
  for (const char* bad : {"mode", "key 1", "key 1 300", "reverse maybe", "fly away"}) {
    mcu.Ctl(bad, &reply);
    EXPECT_EQ(reply.rfind("error: ", 0), 0u) << bad << ": " << reply;
  }
  mcu.Ctl("state", &reply);
  EXPECT_EQ(reply, "mode 1 volume 15 mute off phone 0 source 0 reverse on power on backlight on");
}

// The state says the power, and the backlight as the panel has it: dark while the unit is off,
// lit by the reverse gear's camera though the backlight was turned off.
TEST(Core, TheStateShowsThePowerAndTheBacklightAsThePanelHasThem) {
  const struct {
    std::vector<const char*> commands;
    const char* ends;
  } cases[] = {
      {{}, "reverse off power on backlight on"},
      {{"backlight off"}, "reverse off power on backlight off"},
      {{"backlight off", "reverse on"}, "reverse on power on backlight on"},
      {{"power off"}, "reverse off power off backlight off"},
      {{"reverse on", "power off"}, "reverse on power off backlight off"},
      {{"power off", "power on"}, "reverse off power on backlight on"},
  };
  for (const auto& c : cases) {
    Mcu mcu;
    for (const char* command : c.commands) mcu.Ctl(command);
    std::string reply;
    mcu.Ctl("state", &reply);
    EXPECT_TRUE(reply.ends_with(c.ends)) << (c.commands.empty() ? "" : c.commands.back()) << ": " << reply;
  }
}

// Every command that `mcusim ctl help` lists is one the model knows (`log` and `frame` are the
// program's own); a listed command never meets "unknown command".
TEST(Core, EveryCommandTheHelpListsIsKnown) {
  for (const std::string line : ControlCommands()) {
    std::istringstream words(line.substr(0, line.find("  ")));  // the description after two blanks
    std::string command;
    for (std::string word; words >> word && std::islower(static_cast<unsigned char>(word[0])) &&
                           word.find_first_of("|[") == std::string::npos;)
      command += (command.empty() ? "" : " ") + word;
    if (command == "log" || command == "frame") continue;
    Mcu mcu;
    std::string reply;
    mcu.Ctl(command, &reply);
    EXPECT_EQ(reply.find("unknown command"), std::string::npos) << command << ": " << reply;
  }
}

// Every `build/bin/mcusim ctl ...` of the README is carried out as written (from the source
// folder, where its file paths lead); `log` is the program's own and checked with it.
TEST(Core, TheReadmesExamplesAreCarriedOut) {
  const std::filesystem::path source = hu::testing::SourceTree();
  std::ifstream readme(source / "README.md");
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(source);
  int examples = 0;
  const std::string lead = "build/bin/mcusim ctl ";
  for (std::string line; std::getline(readme, line);) {
    for (size_t at = line.find(lead); at != std::string::npos; at = line.find(lead, at + 1)) {
      std::string words = line.substr(at + lead.size());
      words = words.substr(0, words.find_first_of("#`"));
      if (words.rfind("log", 0) == 0) continue;
      Mcu mcu;
      std::string reply;
      mcu.Ctl(words, &reply);
      EXPECT_EQ(reply.rfind("ok", 0), 0u) << words << ": " << reply;
      ++examples;
    }
  }
  std::filesystem::current_path(was);
  EXPECT_GE(examples, 8);
}

class AudioKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(AudioKeys, AnswerAsTheAudioAndSettingsPagesExpect) {
  Mcu mcu;
  EXPECT_EQ(Answer(mcu, GetParam()), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, AudioKeys,
    ::testing::Values(
        KeyCase{"PresetSetsItsTone", {}, {}, {11, 1, 2}, {"audio tone eq2 a10 b9 bal7 fad7 loud0"}},
        KeyCase{"PresetOffBringsBackTheOwnTone",
                {},
                {{11, 3, 12}, {11, 1, 2}},
                {11, 1, 0},
                {"audio tone eq0 a12 b7 bal7 fad7 loud0"}},
        KeyCase{"UnknownPresetIsIgnored", {}, {}, {11, 1, 5}, {}},
        KeyCase{"ToneWithoutPresetNeedsNoAnswer", {}, {}, {11, 3, 9}, {}},
        KeyCase{"ToneLeavesThePreset", {}, {{11, 1, 2}}, {11, 2, 3}, {"audio tone eq0 a10 b3 bal7 fad7 loud0"}},
        KeyCase{"ToneIsKeptWithinItsRange", {}, {{11, 1, 2}}, {11, 3, 40}, {"audio tone eq0 a14 b9 bal7 fad7 loud0"}},
        KeyCase{"Volume", {}, {}, {11, 8, 30}, {"volume 30"}},
        KeyCase{"VolumeIsKeptWithin40", {}, {}, {11, 8, 55}, {"volume 40"}},
        KeyCase{"BalanceAndFaderNeedNoAnswer", {}, {{11, 17, 3}}, {11, 18, 11}, {}},
        KeyCase{"Loudness", {}, {}, {11, 9, 1}, {"loudness 1"}},
        KeyCase{"KeyBeep", {}, {}, {11, 10, 0}, {"audio block 7 7 0 7 7 15 0 0 0 0 0"}},
        KeyCase{"Switch2", {}, {}, {11, 19, 1}, {"audio block 7 7 0 7 7 15 1 0 1 0 0"}},
        KeyCase{"Switch3", {}, {}, {11, 20, 1}, {"audio block 7 7 0 7 7 15 1 0 0 1 0"}},
        KeyCase{"Switch1", {}, {}, {11, 26, 1}, {"audio block 7 7 0 7 7 15 1 0 0 0 1"}},
        KeyCase{"FactoryReset",
                {},
                {{11, 8, 30}, {11, 9, 1}, {11, 17, 0}, {11, 26, 1}},
                {11, 0x30, 0},
                {kDefaults, "volume 15", "loudness 0"}},
        KeyCase{"MuteKeyToggles", {}, {{1, 0x20}}, {1, 0x20}, {"mute 0"}},
        KeyCase{"AudioButtonOpensTheAudioPage", {}, {}, {1, 0x22}, {"20: 01"}},
        KeyCase{"TheShowingPagesOwnKeyIsNotAnsweredAgain", {}, {{1, 0x22}}, {1, 0x22}, {}}),
    [](const auto& info) { return info.param.name; });

TEST(Audio, ThePageIsOpenUntilItIsLeftOrAnotherModeComes) {
  Mcu mcu;
  mcu.Key({1, 0x22});
  mcu.Shell(0x06, {0});
  EXPECT_EQ(mcu.Key({1, 0x22}), Lines{"20: 01"});
  mcu.Report(2);
  EXPECT_EQ(mcu.Key({1, 0x22}), Lines{"20: 01"});
  mcu.Report(32);  // the audio mode shows the page itself
  EXPECT_EQ(mcu.Key({1, 0x22}), Lines{});
}

// The car's volume keys (the desktop window's + and -) step within 0..40 and end the mute; a
// volume past the range is refused rather than taken as the top.
TEST(Audio, VolumeKeysStepWithinTheRange) {
  Mcu mcu;
  EXPECT_EQ(mcu.Ctl("volume up"), Lines{"volume 16"});
  mcu.Ctl("mute on");
  EXPECT_EQ(mcu.Ctl("volume down"), Lines{"volume 15"});
  std::string reply;
  mcu.Ctl("audio state", &reply);
  EXPECT_EQ(reply.rfind("ok volume 15 mute off", 0), 0u) << reply;
  mcu.Ctl("volume 40");
  EXPECT_EQ(mcu.Ctl("volume up"), Lines{"volume 40"});
  mcu.Ctl("volume 0");
  EXPECT_EQ(mcu.Ctl("volume down"), Lines{"volume 0"});
  for (const char* refused : {"volume 41", "volume up 2", "volume loud"}) {
    EXPECT_EQ(mcu.Ctl(refused, &reply), Lines{}) << refused;
    EXPECT_EQ(reply.rfind("error: ", 0), 0u) << refused;
  }
}

TEST(Audio, SettingsGoToTheSettingsPageAndTheStatus) {
  Mcu mcu;
  EXPECT_EQ(mcu.Report(11), Lines{kDefaults});
  EXPECT_EQ(mcu.Ctl("settings 24 3"), Lines{kDefaults});
  mcu.Key({11, 10, 0});
  mcu.Key({11, 9, 1});
  mcu.Ctl("volume 22");
  const Bytes status = mcu.model.OnShellFrame(Frame{0x01, {}}).at(0).data;
  EXPECT_EQ(status.at(9), 22);  // volume
  EXPECT_EQ(status.at(11), 0);  // key beep
  EXPECT_EQ(status.at(21), 1);  // loudness
  std::string reply;
  mcu.Ctl("audio state", &reply);
  EXPECT_EQ(reply, "ok volume 22 mute off loudness 1 eq 0 tone 7 7 balance 7 fader 7 beep 0");
}

TEST(Video, InputsReportTheirSignalWhenTheirModeComesAndWhenItChanges) {
  Mcu mcu;
  EXPECT_EQ(mcu.Report(5), Lines{"6: 80 01"});  // nothing on the AV input
  EXPECT_EQ(mcu.Ctl("video signal 1"), Lines{"6: 80 00"});
  EXPECT_EQ(mcu.Report(37), Lines{"6: 81 00"});
  EXPECT_EQ(mcu.Ctl("video signal 0"), Lines{"6: 81 01"});
  EXPECT_EQ(mcu.Ctl("video avin 0"), Lines{"6: 80 01"});
  EXPECT_EQ(mcu.Shell(0x09), Lines{});
  mcu.Shell(0x0E, {1, 144, 0, 240, 1});
  std::string reply;
  mcu.Ctl("video state", &reply);
  EXPECT_EQ(reply, "ok tv 0 avin 0 touch 400,240 down");
  mcu.Shell(0x40, {0, 127, 0, 127});
  mcu.Ctl("video state", &reply);
  EXPECT_EQ(reply, "ok tv 0 avin 0 touch tv 127,127");
}

// What the video switch puts on the panel after each step: a control command, "report N" (the
// shell reports mode N) or "run MS" (the MCU's clock moves on).
struct VideoStep {
  const char* step;
  const char* path;
};

TEST(Video, TheSwitchFollowsTheGearTheShownSourceAndItsPicture) {
  const std::vector<std::vector<VideoStep>> cases = {
      {{"report 37", "tv"}, {"video signal 0", "none"}, {"video signal 1", "tv"}, {"report 1", "none"}},
      {{"report 5", "none"}, {"video signal 1", "avin"}, {"audio page", "none"}, {"report 5", "avin"}},
      {{"disc load dvd", "none"}, {"run 2000", "dvd"}, {"report 6", "dvd"}, {"report 1", "none"}},
      {{"disc load 3", "none"}, {"run 2000", "none"}, {"report 6", "none"}},
      {{"reverse on", "camera"},
       {"report 37", "camera"},
       {"reverse off", "tv"},
       {"backlight off", "none"},
       {"reverse on", "camera"},
       {"power off", "none"}},
  };
  for (const auto& steps : cases) {
    Mcu mcu;
    std::string done;
    for (const VideoStep& s : steps) {
      const std::string step = s.step;
      if (step.rfind("report ", 0) == 0)
        mcu.Report(std::stoi(step.substr(7)));
      else if (step.rfind("run ", 0) == 0)
        mcu.Run(std::stoi(step.substr(4)));
      else
        mcu.Ctl(step);
      done += (done.empty() ? "" : ", ") + step;
      EXPECT_STREQ(mcu.model.VideoPath(), s.path) << done;
    }
  }
}

// The panel's backlight after each control command: dark while the unit or the backlight is
// off, lit by the reverse gear for the camera only while the unit is on.
TEST(Video, ThePanelIsDarkWhileTheUnitOrItsBacklightIsOffButForTheCamera) {
  const std::pair<const char*, bool> steps[] = {
      {"backlight off", false}, {"reverse on", true},  {"reverse off", false}, {"backlight on", true},
      {"power off", false},     {"reverse on", false}, {"power on", true},     {"reverse off", true},
  };
  Mcu mcu;
  EXPECT_TRUE(mcu.model.PanelLit());
  std::string done;
  for (const auto& [step, lit] : steps) {
    mcu.Ctl(step);
    done += (done.empty() ? "" : ", ") + std::string(step);
    EXPECT_EQ(mcu.model.PanelLit(), lit) << done;
  }
}

TEST(Wheel, LearningAsksForTheKeyTwiceAndKeepsOneFunctionAKey) {
  Mcu mcu;
  EXPECT_EQ(mcu.Report(16), (Lines{"wheel learned", "wheel tip 0"}));
  EXPECT_EQ(mcu.Key({16, 10}), Lines{});  // not learning yet
  EXPECT_EQ(mcu.Key({16, 0x0B}), (Lines{"wheel learned", "wheel tip 0"}));
  EXPECT_EQ(mcu.Ctl("wheel press 5"), Lines{});  // no function picked
  EXPECT_EQ(mcu.Key({16, 10}), Lines{"wheel tip 1"});
  EXPECT_EQ(mcu.Ctl("wheel press 5"), Lines{"wheel tip 2"});
  EXPECT_EQ(mcu.Ctl("wheel press 6"), Lines{"wheel tip 1"});  // another key: from the start
  mcu.Ctl("wheel press 5");
  EXPECT_EQ(mcu.Ctl("wheel press 5"), (Lines{"wheel tip 3", "wheel learned 10"}));

  // The same key for another function takes it from the first.
  mcu.Key({16, 3});
  mcu.Ctl("wheel press 5");
  EXPECT_EQ(mcu.Ctl("wheel press 5"), (Lines{"wheel cleared 10", "wheel tip 3", "wheel learned 3"}));
  EXPECT_EQ(mcu.Key({16, 4}), Lines{});  // no such function
  EXPECT_EQ(mcu.Key({16, 0x0C}), (Lines{"wheel learned 3", "wheel tip 0"}));

  // Outside learning a learned key does its function.
  EXPECT_EQ(mcu.Ctl("wheel press 5"), Lines{"volume 14"});
  EXPECT_EQ(mcu.Ctl("wheel press 9"), Lines{});
  EXPECT_EQ(mcu.Ctl("wheel clear 3"), Lines{"wheel cleared 3"});
  EXPECT_EQ(mcu.Ctl("wheel press 5"), Lines{});
  std::string reply;
  mcu.Ctl("wheel clear 4", &reply);
  EXPECT_EQ(reply.rfind("error: ", 0), 0u);
}

}  // namespace
}  // namespace mcusim::test
