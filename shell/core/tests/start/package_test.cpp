// `make package` as an integrator takes it: the host's Debian packages of the unit and of the
// simulators, made from this build, installed with dpkg into a scratch root and started from
// there with the installed start script, up to the launcher.
#include "run_headunit_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace run_unit {
namespace {

namespace fs = std::filesystem;

class Package : public UnitState {
protected:
  // Runs a command with the test's PATH, its output into `file`; its exit status.
  int Command(const std::string& program, std::vector<std::string> args, const std::string& file) {
    return e2e::Program(program, std::move(args), {std::string("PATH=") + getenv("PATH")}, (m_dir / file).string())
        .Wait();
  }
};

TEST_F(Package, InstalledIntoAScratchRootTheUnitStartsFromThere) {
  const fs::path made = m_dir / "packages";
  ASSERT_EQ(Command("/usr/bin/env",
                    {"cpack", "-G", "DEB", "--config", BuildPath() + "/CPackConfig.cmake", "-B",
                     (m_dir / "cpack").string(), "-D", "CPACK_OUTPUT_FILE_PREFIX=" + made.string()},
                    "cpack.txt"),
            0)
      << FileText(m_dir / "cpack.txt");
  std::vector<std::string> packages;
  for (const auto& entry : fs::directory_iterator(made)) {
    if (entry.path().extension() == ".deb") packages.push_back(entry.path().string());
  }
  ASSERT_EQ(packages.size(), 2u) << "the unit's and the simulators'";

  // A root of its own: dpkg's database in it, the packages' dependencies the host's.
  const fs::path root = m_dir / "root";
  fs::create_directories(root / "var/lib/dpkg/info");
  fs::create_directories(root / "var/lib/dpkg/updates");
  std::ofstream(root / "var/lib/dpkg/status");
  std::vector<std::string> install = {"--root=" + root.string(), "--force-not-root", "--force-depends",
                                      "--force-architecture",    "--log=/dev/null",  "-i"};
  install.insert(install.end(), packages.begin(), packages.end());
  ASSERT_EQ(Command("/usr/bin/dpkg", install, "dpkg.txt"), 0) << FileText(m_dir / "dpkg.txt");
  for (const char* installed : {"usr/bin/headunit", "usr/lib/headunit/bin/Orvane", "usr/lib/headunit/bin/mcusim",
                                "usr/lib/headunit/device/ResidentFlash2/app/Kestrom.exe"}) {
    EXPECT_TRUE(fs::exists(root / installed)) << installed;
  }

  // Nothing of the build is needed now: the unit runs from the root, on the run folder's copy.
  fs::remove(Log());
  m_script = std::make_unique<e2e::Program>((root / "usr/bin/headunit").string(), std::vector<std::string>{},
                                            ScriptEnv({"HU_DISPLAY=none"}), (m_dir / "run.txt").string());
  WaitForTheLauncher();
  EXPECT_EQ(fs::read_symlink(m_dir / "bin"), root / "usr/lib/headunit/bin");
  EXPECT_EQ(fs::canonical(Device() / "ResidentFlash2/app/Kestrom.exe"), root / "usr/lib/headunit/bin/Kestrom");
  Stop();
}

}  // namespace
}  // namespace run_unit
