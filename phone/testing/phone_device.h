// The head unit with the phone program as real processes: the window server, the MCU simulator,
// the shell and the phone program it starts, over the stand-in stack with the test's phone
// connected over hands-free; driven as a person and the phone would (winctl, `mcusim ctl`,
// `btsim ctl`), watched through the MCU's frame log and the stand-in's.
#pragma once

#include "shell/testing/device_processes.h"

#include <fstream>
#include <string>
#include <vector>

namespace e2e {

class PhoneDevice : public DeviceProcesses {
protected:
  // The programs of the device made with MakeDevice, with the phone of the scenario text connected.
  void StartWithPhone(const std::string& scenarioText) {
    const fs::path scenario = m_dir / "phone.phone";
    std::ofstream(scenario) << scenarioText;
    m_env.push_back("BTSIM_SCENARIO=" + scenario.string());
    StartPrograms();
    // The shell starts the phone program; it has started once the stack answered its mode.
    ASSERT_TRUE(WaitUntil([&] {
      return ProgramLog("Kestrom").find("bt init") != std::string::npos &&
             ProgramLog("btsim").find("cnf BM_SETMODE") != std::string::npos;
    }));
    ASSERT_EQ(BtCtl({"connect", "hfp"}), 0);
    ASSERT_TRUE(WaitUntil([&] { return Sent('<', "55 03 10 02 01 EA"); })) << "CONNECT: the hands-free link is up";
    // The launcher takes presses once the shell has entered home and its window is in front.
    ASSERT_TRUE(WaitUntil([&] { return HomeInFront(); })) << "home entered, the shell's window in front";
  }

  int BtCtl(std::vector<std::string> args) {
    args.insert(args.begin(), "ctl");
    return Program(Bin("btsim"), std::move(args), m_env).Wait();
  }
  std::string Stack() const { return ProgramLog("btsim"); }
  bool StackLogged(const std::string& text) const { return Stack().find(text) != std::string::npos; }

  std::string PhonePid() {
    for (const Listed& w : Windows())
      if (w.pid != std::to_string(m_orvane->Pid()) && w.className == "Dialog" && w.rect == "0,0,800,480") return w.pid;
    return {};
  }
  // A window of the phone program is the one in front.
  bool PhoneInFront() {
    const std::string pid = PhonePid();
    return !pid.empty() && Front().pid == pid;
  }
};

}  // namespace e2e
