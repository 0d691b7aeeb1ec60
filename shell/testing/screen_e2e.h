// The screens' end-to-end tests: the device's processes started at home, a mode entered as the
// MCU enters it, and the device image's pictures by their skin folder.
#pragma once

#include "device_processes.h"
#include "mcu_line.h"
#include "platform/testing/file_wait.h"
#include "shell/core/base/ShellModes.h"

#include <string>

namespace e2e {

// A frame of the shell or the MCU as the MCU's log writes it ("55 03 20 01 ...").
inline std::string Frame(const shell_test::Bytes& frame) { return FrameText(frame); }
// The shell's report of a mode, as a line of the log.
inline std::string ReportLine(int mode) { return "< " + Frame(shell_test::ModeReport(mode)); }
// A picture of the device's skin: UI800480\<folder>\<name>.bmp.
inline std::u16string SkinPicture(const std::u16string& folder, const std::u16string& name) {
  return u"\\ResidentFlash2\\app\\UI800480\\" + folder + u"\\" + name + u".bmp";
}

class ScreenEndToEnd : public DeviceProcesses {
protected:
  // The device's processes, once the shell has reported home.
  // Home reported to the MCU and on the screen, as a person sees it before the first tap.
  void StartAtHome(const char* tempName) {
    StartDevice(tempName);
    ASSERT_TRUE(hu::testing::WaitForFiles({Log()}, [&] { return LogCount(ReportLine(MODE_HOME)) == 1; }))
        << "home first";
    ASSERT_TRUE(WaitForPictures({{SkinPicture(u"main", u"page1_dn"), 300, 418}})) << "the launcher's first page";
    ASSERT_TRUE(WaitUntil([&] { return HomeInFront(); })) << "the shell's window in front";
  }
  // The MCU enters the mode, and the shell reports it once more.
  void Enter(int mode) {
    const int reports = LogCount(ReportLine(mode));
    ASSERT_EQ(Mode(mode), 0);
    ASSERT_TRUE(hu::testing::WaitForFiles({Log()}, [&] { return LogCount(ReportLine(mode)) > reports; }))
        << "the shell reports " << mode;
  }
  // A tap in the middle of a skin's rectangle, given as the skin gives it.
  int TapCentre(int left, int top, int width, int height) { return Tap(left + width / 2, top + height / 2); }
};

}  // namespace e2e
