// The drawing library: blits over a known background, background restore, the calendar and the
// code-page conversions.
#include <common.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// The picture has no blue and the background only blue, so a blended pixel shows how much came
// from each.
constexpr COLORREF kUnder = RGB(0, 0, 200);
constexpr COLORREF kPicture = RGB(200, 100, 0);

// The caller owns the bitmap and must delete it. It is taken out of the DC before the DC goes, so
// that it can be selected into another one.
HBITMAP SolidBitmap(int width, int height, COLORREF color) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ old = SelectObject(dc, bitmap);
  HBRUSH brush = CreateSolidBrush(color);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

// A 40 x 40 memory image of one colour, as the screens' memory images are.
class MemoryImage : public ::testing::Test {
protected:
  MemoryImage() {
    image.CreateCompatibleDC(nullptr);
    // The background is selected into image for the whole test; previous is kept because the
    // destructor needs it to take the background out again.
    background = SolidBitmap(40, 40, kUnder);
    previous = SelectObject(image.m_hDC, background);
    // A 10 x 10 picture with one black pixel at (1, 1) and a white one at (9, 9).
    picture = SolidBitmap(10, 10, kPicture);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    SetPixel(dc, 1, 1, RGB(0, 0, 0));
    SetPixel(dc, 9, 9, RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  ~MemoryImage() override {
    // The background leaves the DC before it is deleted. The member image is destroyed only after
    // this body, so its DC is still there.
    SelectObject(image.m_hDC, previous);
    DeleteObject(background);
    DeleteObject(picture);
  }
  COLORREF At(int x, int y) const { return image.GetPixel(x, y); }

  CDC image;
  HBITMAP background;
  HGDIOBJ previous;
  HBITMAP picture;
};

TEST_F(MemoryImage, OpaqueLevelCopiesThePictureAndLeavesBlackSeeThrough) {
  ASSERT_TRUE(DrawTransBmp(image, nullptr, picture, 5, 6, 255));
  // Drawn at (5, 6), the 10 x 10 picture covers x 5 to 14 and y 6 to 15. So (14, 15) is its white
  // pixel and (6, 7) its black one.
  EXPECT_EQ(At(5, 6), kPicture);
  EXPECT_EQ(At(14, 15), RGB(255, 255, 255));
  EXPECT_EQ(At(6, 7), kUnder) << "black is transparent";
  EXPECT_EQ(At(4, 6), kUnder);
  EXPECT_EQ(At(15, 6), kUnder) << "nothing beyond the picture";
  EXPECT_EQ(At(5, 16), kUnder);
}

TEST_F(MemoryImage, Level230LetsWhatLiesUnderShowThrough) {
  ASSERT_TRUE(DrawTransBmp(image, nullptr, picture, 0, 0, 230));
  // picture·230/255 + under·25/255, rounded: red 200→180, green 100→90, blue 200 under →20.
  EXPECT_EQ(At(0, 0), RGB(180, 90, 20));
  // The white pixel: red and green are 230 + 0, blue is 230 + 200·25/255 = 249.6, rounded to 250.
  EXPECT_EQ(At(9, 9), RGB(230, 230, 250));
  // Black is left out at this level too and does not darken what lies under it.
  EXPECT_EQ(At(1, 1), kUnder);
  EXPECT_EQ(At(10, 10), kUnder);
}

TEST_F(MemoryImage, SizedFormDrawsOnlyTheTopLeftPart) {
  // Width 4 and height 3 from (20, 20) cover x 20 to 23 and y 20 to 22.
  ASSERT_TRUE(DrawTransBmp(image, nullptr, picture, 20, 20, 4, 3, 255));
  EXPECT_EQ(At(23, 22), kPicture);
  EXPECT_EQ(At(24, 22), kUnder);
  EXPECT_EQ(At(23, 23), kUnder);
  // Larger than the picture: only the picture is drawn.
  ASSERT_TRUE(DrawTransBmp(image, nullptr, picture, 0, 0, 30, 30, 255));
  EXPECT_EQ(At(9, 0), kPicture);
  EXPECT_EQ(At(10, 0), kUnder);
}

TEST_F(MemoryImage, SevenIntegerFormDrawsThePartAtTheSourcePoint) {
  // As the system-information screen uses it: (x, y, x − 25, y − 100, width, height, level).
  ASSERT_TRUE(DrawTransBmp(image, nullptr, picture, 30, 30, 8, 8, 2, 2, 255));
  EXPECT_EQ(At(30, 30), kPicture);            // picture (8, 8)
  EXPECT_EQ(At(31, 31), RGB(255, 255, 255));  // picture (9, 9)
  EXPECT_EQ(At(32, 32), kUnder);              // beyond the part
  EXPECT_EQ(At(29, 29), kUnder);
}

TEST_F(MemoryImage, PlainDcFormIsOpaqueAndTheBitmapStaysTheCallers) {
  ASSERT_TRUE(DrawTransBmp(image.m_hDC, picture, 30, 0));
  EXPECT_EQ(At(30, 0), kPicture);
  EXPECT_EQ(At(31, 1), kUnder);
  // Still a usable bitmap of its owner, selectable and drawable again.
  BITMAP info{};
  // Drawing must neither delete the bitmap nor leave it selected in a DC, since its owner goes on
  // using it.
  ASSERT_TRUE(GetObjectW(picture, sizeof info, &info));
  EXPECT_EQ(info.bmWidth, 10);
  ASSERT_TRUE(DrawTransBmp(image, nullptr, picture, 0, 30, 255));
  EXPECT_EQ(At(0, 30), kPicture);
}

TEST_F(MemoryImage, PicturesPartlyOutsideTheImageAreClippedAndBadArgumentsFail) {
  // Of the picture only x 35 to 39 and y 0 to 4 fall on the image. The pixel at (35, 0) is the
  // picture's (0, 5), blended as usual.
  ASSERT_TRUE(DrawTransBmp(image, nullptr, picture, 35, -5, 230));
  EXPECT_EQ(At(35, 0), RGB(180, 90, 20));
  EXPECT_EQ(At(34, 0), kUnder);
  EXPECT_FALSE(DrawTransBmp(image, nullptr, nullptr, 0, 0, 255));
  // Level 0 is a valid request that succeeds without drawing, unlike the null bitmap above.
  EXPECT_TRUE(DrawTransBmp(image, nullptr, picture, 0, 0, 0));
  EXPECT_EQ(At(0, 0), kUnder) << "level 0 draws nothing";
}

TEST_F(MemoryImage, EraseBgndCopiesTheRectangleOfTheBackground) {
  HBITMAP wallpaper = SolidBitmap(40, 40, RGB(10, 200, 30));
  // Right and bottom lie outside the rectangle, so x 5 to 14 and y 5 to 9 are copied.
  ASSERT_TRUE(EraseBgnd(&image, nullptr, CRect(5, 5, 15, 10), wallpaper));
  EXPECT_EQ(At(5, 5), RGB(10, 200, 30));
  EXPECT_EQ(At(14, 9), RGB(10, 200, 30));
  EXPECT_EQ(At(15, 9), kUnder);
  EXPECT_EQ(At(14, 10), kUnder);
  // A bitmap still selected into a DC cannot be deleted, so this also shows that EraseBgnd let go
  // of it.
  EXPECT_TRUE(DeleteObject(wallpaper));
}

struct MonthCase {
  WORD year, month;
  UINT days;
};

TEST(Calendar, DaysOfTheMonth) {
  // The February rows cover the whole leap-year rule: 2024 divides by 4, 1900 and 2100 divide by
  // 100 and have 28 days, and 2000 divides by 400 and has 29.
  const MonthCase cases[] = {{2024, 2, 29},  {2023, 2, 28}, {2000, 2, 29}, {1900, 2, 28}, {2100, 2, 28},
                             {2026, 1, 31},  {2026, 4, 30}, {2026, 6, 30}, {2026, 9, 30}, {2026, 11, 30},
                             {2026, 12, 31}, {2026, 7, 31}, {2026, 8, 31}};
  for (const auto& c : cases) {
    UINT days = 99;
    EXPECT_TRUE(GetSelMonthDay(c.year, c.month, days));
    EXPECT_EQ(days, c.days) << c.year << "-" << c.month;
  }
  for (WORD bad : {0, 13}) {
    // 99 is a mark: a refused month must set days to 0, not leave it alone.
    UINT days = 99;
    EXPECT_FALSE(GetSelMonthDay(2026, bad, days));
    EXPECT_EQ(days, 0u);
  }
}

struct DayCase {
  WORD year, month, day;
  int weekday;  // 0 Monday .. 6 Sunday
};

TEST(Calendar, WeekdayCountsFromMonday) {
  // The rows include a leap day, the first days of February and March in a common year, and both
  // ends of the week.
  const DayCase cases[] = {{2025, 12, 1, 0}, {2026, 12, 1, 1}, {2000, 1, 1, 5},  {2024, 9, 1, 6},
                           {2026, 2, 1, 6},  {1900, 1, 1, 0},  {2024, 2, 29, 3}, {2026, 3, 1, 6}};
  for (const auto& c : cases) {
    EXPECT_EQ(GetWeekMonthFirstDay(c.year, c.month, c.day), c.weekday) << c.year << "-" << c.month << "-" << c.day;
  }
  // Failure is -1, because 0 already means Monday.
  EXPECT_EQ(GetWeekMonthFirstDay(2026, 13, 1), -1);
}

TEST(CodePage, NewWideCopiesComeFromTheSystemCodePage) {
  std::unique_ptr<WCHAR[]> latin(Multi_ToUnicode("\\ResidentFlash2\\app"));
  ASSERT_NE(latin, nullptr);
  EXPECT_EQ(std::u16string(latin.get()), u"\\ResidentFlash2\\app");
  // Four bytes make two characters here, so the length in bytes is not the length of the result.
  std::unique_ptr<WCHAR[]> chinese(Multi_ToUnicode("\xD6\xD0\xCE\xC4"));
  EXPECT_EQ(std::u16string(chinese.get()), u"中文");
  EXPECT_EQ(Multi_ToUnicode(nullptr), nullptr);
}

TEST(CodePage, SizedFormsNeverWriteBeyondTheBufferAndCutAtWholeCharacters) {
  WCHAR wide[4];
  std::fill(std::begin(wide), std::end(wide), u'#');
  // The size counts the terminating zero: 3 leaves room for "ab", and the fourth element keeps its
  // mark. The return value leaves the zero out.
  EXPECT_EQ(Multi_ToUnicode(wide, 3, "abcdef"), 2);
  EXPECT_EQ(std::u16string(wide), u"ab");
  EXPECT_EQ(wide[3], u'#');
  EXPECT_EQ(Multi_ToUnicode(wide, 4, "\xD6\xD0\xCE\xC4"), 2);
  EXPECT_EQ(std::u16string(wide), u"中文");

  char narrow[6];
  std::memset(narrow, '#', sizeof narrow);
  // Of 4 bytes the first character takes two and the zero one. The byte left over cannot hold half
  // of the second character, so the text ends before it.
  EXPECT_EQ(UnicodeToMulti(narrow, 4, u"中文"), 2) << "the second character needs two more bytes";
  EXPECT_STREQ(narrow, "\xD6\xD0");
  EXPECT_EQ(narrow[4], '#');
  // Five bytes are just enough: two characters of two bytes and the zero.
  EXPECT_EQ(UnicodeToMulti(narrow, 5, u"中文"), 4);
  EXPECT_STREQ(narrow, "\xD6\xD0\xCE\xC4");
  EXPECT_EQ(UnicodeToMulti(narrow, 0, u"x"), 0);

  char path[8];
  // Without a size argument the array's 8 is used: seven characters and the zero, so the path is
  // cut after "\SDMMC\".
  EXPECT_EQ(UnicodeToMulti(path, u"\\SDMMC\\music"), 7) << "an array brings its own size";
  EXPECT_STREQ(path, "\\SDMMC\\");
  WCHAR wpath[7];
  // Six characters and the zero fill the seven elements exactly, and nothing is cut.
  EXPECT_EQ(Multi_ToUnicode(wpath, "\\SDMMC"), 6);
  EXPECT_EQ(std::u16string(wpath), u"\\SDMMC");
}

}  // namespace
