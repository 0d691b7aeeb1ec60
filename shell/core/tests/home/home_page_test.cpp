// Page changes: the page buttons, the moved rectangles and the slide on the display overlay,
// frame by frame as the overlay library flips them.
#include "hu/ddraw_device.h"
#include "shell/testing/home_fixture.h"

namespace {

// Each frame the overlay library flips: row 100 of the picture about to be shown (it crosses the
// first row of icons), whether the overlay was on the screen at that moment, and the time on the
// clock once the flip had put it on the screen.
struct OverlayFrame {
  std::vector<uint16_t> row;
  bool shown;
  uint64_t shownAtMs = 0;
};
std::vector<OverlayFrame> g_frames;

// The test watches where the display driver sees each frame.
void NoteFlip(bool flipped) {
  if (flipped) {
    g_frames.back().shownAtMs = hu::clock::NowMs();
    return;
  }
  const uint16_t* back = hu::screen::OverlayPixels(hu::screen::OverlayBackBitmap());
  g_frames.push_back({std::vector<uint16_t>(back + 100 * 800, back + 101 * 800), hu::screen::OverlayShown()});
}

}  // namespace

namespace home_test {
namespace {

class PageTest : public HomeFixture {
protected:
  void SetUp() override {
    HomeFixture::SetUp();
    Open();
    Menu(MODE_HOME);
    m_ui.Run([&] { m_home->Invalidate(); });
    const hu::Surface strip = hu::gdi::BitmapSurface(Probe().IconStripBitmap());
    ASSERT_EQ(strip.width, 2400);
    for (int x = 0; x < 2400; ++x) m_stripRow.push_back(hu::Rgb565FromPixel(strip.Row(100)[x]));
    g_frames.clear();
    hu::ddraw::WatchFlips(NoteFlip);
  }
  void TearDown() override {
    hu::ddraw::WatchFlips({});
    HomeFixture::TearDown();
  }

  // For each frame, the left edge in the icon strip of the 800 pixels it shows; -1 for a frame
  // that is no window of the strip.
  std::vector<int> FrameOffsets() const {
    std::vector<int> offsets;
    for (const OverlayFrame& f : g_frames) {
      int found = -1;
      for (int s = 0; s <= 1600 && found < 0; ++s)
        if (std::equal(f.row.begin(), f.row.end(), m_stripRow.begin() + s)) found = s;
      offsets.push_back(found);
    }
    return offsets;
  }

  static std::vector<int> Steps(int from, int to, int step) {
    std::vector<int> v;
    for (int d = from; d <= to; d += step) v.push_back(d);
    return v;
  }
  static std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  }
  // The strip offsets of a slide leg from page a to the adjacent page b, first frame included.
  static std::vector<int> Leg(int a, int b) {
    std::vector<int> d = Join({{0}, Steps(80, 600, 40), Steps(610, 790, 10)});
    for (int& v : d) v = 800 * a + (b > a ? v : -v);
    return d;
  }

  // Every frame reached the screen at the display's refresh after the one that showed the frame
  // before: the slide takes the time the panel gives it, and no frame is lost.
  static bool OneRefreshEach() {
    for (size_t i = 1; i < g_frames.size(); ++i)
      if (g_frames[i].shownAtMs != hu::screen::NextRefreshMs(g_frames[i - 1].shownAtMs)) return false;
    return true;
  }

  int IconLeft(int entry) const { return Probe().Entry(entry)->rc.left; }

  std::vector<uint16_t> m_stripRow;
};

TEST_F(PageTest, PageButtonSlidesToTheNextPageOnTheOverlay) {
  Command(10020);
  EXPECT_EQ(Probe().Page(), 1);
  EXPECT_EQ(Probe().PrevPage(), 1);
  EXPECT_FALSE(Probe().Sliding());
  EXPECT_EQ(IconLeft(0), 30 - 800);
  EXPECT_EQ(IconLeft(8), 30);
  EXPECT_EQ(IconLeft(19), 300) << "the page buttons stay";

  EXPECT_EQ(FrameOffsets(), Leg(0, 1));
  EXPECT_TRUE(OneRefreshEach());
  ASSERT_FALSE(g_frames.empty());
  EXPECT_FALSE(g_frames[0].shown) << "the first picture is ready before the overlay shows";
  EXPECT_TRUE(g_frames.back().shown);
  EXPECT_FALSE(hu::screen::OverlayShown()) << "hidden once the page is in place";

  const RECT icon9 = SlotRect(8);
  EXPECT_EQ(At(icon9.left - 800 + 10, icon9.top + 10), Pixel(IconUp(9)));
  EXPECT_EQ(At(icon9.left - 800 + 10, icon9.top + 160), Pixel(Caption(9)));
  EXPECT_EQ(At(310, 430), Pixel(PageUp(0)));
  EXPECT_EQ(At(400, 430), Pixel(PageDown(1)));

  g_frames.clear();
  Command(10020);
  EXPECT_TRUE(g_frames.empty()) << "the page shown does not change";
  Command(10019);
  EXPECT_EQ(FrameOffsets(), Leg(1, 0));
  EXPECT_EQ(IconLeft(0), 30);
}

TEST_F(PageTest, JumpBetweenTheOuterPagesPassesTheMiddleOne) {
  for (auto [command, from, to] : {std::tuple{10021u, 0, 2}, std::tuple{10019u, 2, 0}}) {
    SCOPED_TRACE(to);
    g_frames.clear();
    const uint64_t before = hu::clock::NowMs();
    Command(command);
    const int direction = to > from ? 1 : -1;
    std::vector<int> first = Steps(80, 760, 40);
    for (int& v : first) v = 800 * from + direction * v;
    EXPECT_EQ(FrameOffsets(), Join({first, Leg(1, to)}));
    EXPECT_TRUE(OneRefreshEach());
    ASSERT_FALSE(g_frames.empty());
    EXPECT_EQ(g_frames[0].shownAtMs, hu::screen::NextRefreshMs(before + (to == 0 ? 20u : 0u)))
        << "a short pause only on the way to page 0";
    EXPECT_EQ(Probe().Page(), to);
  }
  const RECT icon1 = SlotRect(0);
  EXPECT_EQ(At(icon1.left + 10, icon1.top + 10), Pixel(IconUp(1)));
}

TEST_F(PageTest, OutsideHomeThePageChangesWithoutSlide) {
  Menu(3);  // a mode without a screen of its own
  Command(10021);
  EXPECT_TRUE(g_frames.empty());
  EXPECT_EQ(Probe().Page(), 2);
  EXPECT_EQ(IconLeft(16), 30);
  const RECT icon17 = SlotRect(16);
  EXPECT_EQ(At(icon17.left - 1600 + 10, icon17.top + 10), Pixel(IconUp(17)));
  EXPECT_EQ(At(490, 430), Pixel(PageDown(2)));
}

}  // namespace
}  // namespace home_test
