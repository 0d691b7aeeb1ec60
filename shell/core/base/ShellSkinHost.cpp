/*
 * Connects the skinned screens to the shell: the screens call the host object, which forwards
 * beeps, keys and touches to the MCU senders and reads the clock setting afresh each time. The
 * single instance has static storage, so the installed pointer outlives the install call.
 */
#include "ShellSkinHost.h"

#include "McuKeys.h"
#include "ShellState.h"
#include "shell/core/mcu/McuFrame.h"
#include "shell/messages/ShellMessages.h"
#include "skin/skin_host.h"

namespace {

class CShellSkinHost final : public CSkinHost {
public:
  void Beep() override { SendKeyBeep(); }
  void SendHomeKey() override { SendSystemKey(MCU_KEY_HOME); }
  void SendTouchPoint(BOOL bUp, int x, int y) override { SendMcuTouch(bUp, x, y); }
  void SendVolumeKey() override { SendMuteKey(); }
  // Sent rather than posted, so it returns only after the receiving windows have handled it.
  void AnnounceTouch() override { ::SendMessageW(HWND_BROADCAST, WM_USER_TOUCH, 0, 0); }
  BOOL TitleClockShown() const override { return g_McuSettings[MCU_SETTING_TITLECLOCK] != 0; }
  // The main window loads the title images itself, with its launcher's pictures.
  void PrepareFirstScreen() override {}
  void ScreenEnded(const char*) override {}
  const SkinProgramForm& Form() const override {
    static constexpr SkinProgramForm kForm{TRUE, TRUE, TRUE};
    return kForm;
  }
};

CShellSkinHost g_shellHost;

}  // namespace

void InstallShellSkinHost() { InstallSkinHost(&g_shellHost); }
