/*
 * Gives the skinned screens their phone-side host, one static object whose overrides turn beeps,
 * home and volume keys and touches into records for the shell.
 */
#include "PhoneSkinHost.h"

#include "SendToHome.h"
#include "shell/messages/BtToHome.h"
#include "skin/screen_state.h"
#include "skin/skin_host.h"

namespace {

class CPhoneSkinHost final : public CSkinHost {
public:
  void Beep() override { SendBeep(); }
  void SendHomeKey() override { SendHomeRecord(BT_TO_HOME_TYPE_TOP, nullptr, 0); }
  // The base has beeped a press already, as SendMcuPoint does.
  void SendTouchPoint(BOOL bUp, int x, int y) override { SendMcuPointRecord(bUp, x, y); }
  void SendVolumeKey() override { SendHomeRecord(BT_TO_HOME_TYPE_MUTE, nullptr, 0); }
  void AnnounceTouch() override {}
  BOOL TitleClockShown() const override { return FALSE; }
  void PrepareFirstScreen() override { LoadTitleBitmaps(); }
  void ScreenEnded(const char* pszName) override {
    WCHAR trace[80];
    // A null name is traced as empty text, since %S needs a string to read.
    wsprintfW(trace, u"[KESTROM] ----------%S --\r\n", pszName ? pszName : "");
    OutputDebugStringW(trace);
  }
  const SkinProgramForm& Form() const override {
    static constexpr SkinProgramForm kForm{FALSE, FALSE, FALSE};
    return kForm;
  }
};

// At file level, so that the address handed to InstallSkinHost stays valid until the program ends.
CPhoneSkinHost g_phoneHost;

}  // namespace

void InstallPhoneSkinHost() { InstallSkinHost(&g_phoneHost); }
