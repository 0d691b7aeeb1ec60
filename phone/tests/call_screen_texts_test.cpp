// The call screen's texts as a driver reads them: the call clock stands in its own place in the
// title strip, over no label of the picture under it and cut nowhere.
#include "kestrom_fixture.h"
#include "platform/testing/build_tree.h"
#include "platform/testing/text_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class CallScreenTexts : public kestrom::testing::MainWindowTest {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hu-call-texts-XXXXXX").string();
    m_texts = mkdtemp(pattern.data());
    setenv("HU_TEXT_LOG", m_texts.c_str(), 1);  // before the window reads its pictures
    MainWindowTest::SetUp();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    unsetenv("HU_TEXT_LOG");
    fs::remove_all(m_texts);
  }
  // The texts on the window's surface, once it has painted.
  std::vector<hu::testing::TextMark> Texts() {
    HWND hwnd = nullptr;
    OnUi([&] {
      m_dlg->Invalidate(FALSE);
      m_dlg->UpdateWindow();
      hwnd = m_dlg->GetSafeHwnd();
    });
    hu::testing::TextReplay replay;
    replay.LearnPictures(hu::testing::ImageTexts() / "mkimage.texts");
    replay.Feed(m_texts / (fs::read_symlink("/proc/self/exe").filename().string() + ".texts"));
    char target[32];
    std::snprintf(target, sizeof target, "w%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(hwnd)));
    return replay.On(target);
  }

  fs::path m_texts;
};

TEST_F(CallScreenTexts, TheCallClockIsDrawnOverNoLabelOfThePhonesPicture) {
  AddContact(u"Anna Berg", u"5551234");
  Ring();
  Command(12117);  // answer
  ASSERT_TRUE(WaitForState(CALL_STATE_ACTIVE));
  Advance(2000);  // the clock shows the call's first seconds
  const std::vector<hu::testing::TextMark> texts = Texts();
  const auto isClock = [](const std::string& text) { return text.rfind("00:00:0", 0) == 0; };
  ASSERT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const auto& m) { return isClock(m.text); }))
      << "the clock is on the screen";
  for (const hu::testing::TextFault& f : hu::testing::CheckTexts(texts))
    EXPECT_FALSE(isClock(f.text) || isClock(f.other)) << hu::testing::Describe(f);
}

}  // namespace
