#include "skin_host.h"

#include "libs/ini/ini_file.h"

namespace {

// Until a program installs its own: tools and tests that use the skin code without a peer to
// talk to. Nothing is sent; texts and traces take the shell's form.
class CNoSkinHost final : public CSkinHost {
public:
  void Beep() override {}
  void SendHomeKey() override {}
  void SendTouchPoint(BOOL, int, int) override {}
  void SendVolumeKey() override {}
  void AnnounceTouch() override {}
  BOOL TitleClockShown() const override { return FALSE; }
  void PrepareFirstScreen() override {}
  void ScreenEnded(const char*) override {}
  const SkinProgramForm& Form() const override {
    static constexpr SkinProgramForm kForm{TRUE, TRUE, TRUE};
    return kForm;
  }
};

CNoSkinHost g_noHost;
CSkinHost* g_pHost = &g_noHost;

}  // namespace

void InstallSkinHost(CSkinHost* pHost) {
  g_pHost = pHost ? pHost : &g_noHost;
  SetIniStringSaveTrace(g_pHost->Form().bTraceStringSaves);
}

CSkinHost& SkinHost() { return *g_pHost; }
