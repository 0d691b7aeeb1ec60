// CString, the geometry classes and the pointer collections.
#include <afxwin.h>

#include <gtest/gtest.h>

namespace {

TEST(CStringTest, EditsAndSearches) {
  CString s(u"  Radio FM1 \t");
  s.TrimLeft();
  s.TrimRight();
  EXPECT_TRUE(s == u"Radio FM1");
  // Two leading spaces, the trailing space and the tab are gone, so F is at index 6 and the last o
  // at 4.
  EXPECT_EQ(s.GetLength(), 9);
  EXPECT_TRUE(s.Left(5) == u"Radio");
  EXPECT_TRUE(s.Mid(6) == u"FM1");
  EXPECT_TRUE(s.Mid(6, 2) == u"FM");
  EXPECT_TRUE(s.Right(3) == u"FM1");
  // A start past the end gives an empty string, not an error.
  EXPECT_TRUE(s.Mid(20).IsEmpty());
  EXPECT_EQ(s.Find(u'F'), 6);
  // The search starts at index 7, one past the F, so it misses the only match.
  EXPECT_EQ(s.Find(u"FM", 7), -1);
  EXPECT_EQ(s.ReverseFind(u'o'), 4);
  // Returns the number of replacements and changes the string itself, as MakeUpper does below.
  EXPECT_EQ(s.Replace(u"FM", u"AM"), 1);
  EXPECT_TRUE(s.MakeUpper() == u"RADIO AM1");
  EXPECT_EQ(s.CompareNoCase(u"radio am1"), 0);
  EXPECT_LT(CString(u"abc"), CString(u"abd"));
  EXPECT_TRUE(CString(u"ab") + u'c' + CString(u"d") == u"abcd");
  EXPECT_TRUE(CString("Tahoma") == u"Tahoma");
}

TEST(CStringTest, FormatHasNoLengthLimitAndBuffersKeepTheirText) {
  CString s;
  s.Format(u"%02d:%02d %s", 9, 5, u"AM");
  EXPECT_TRUE(s == u"09:05 AM");
  CString longText(u'x', 3000);
  // The cast passes a plain character pointer, which is what %s reads from the variable arguments.
  // The 3000 characters and two brackets make 3002, so the digit appended next is at index 3002.
  s.Format(u"[%s]", static_cast<LPCTSTR>(longText));
  EXPECT_EQ(s.GetLength(), 3002);
  s.AppendFormat(u"%d", 7);
  EXPECT_EQ(s.GetAt(3002), u'7');

  LPTSTR buffer = s.GetBuffer(10);
  lstrcpyW(buffer, u"short");
  // Without a length, the new length is taken from the terminator that lstrcpyW wrote.
  s.ReleaseBuffer();
  EXPECT_TRUE(s == u"short");
  buffer = s.GetBufferSetLength(3);
  buffer[2] = u'!';
  // The length is given, so it does not depend on a terminator: "sho" with its third character
  // replaced.
  s.ReleaseBuffer(3);
  EXPECT_TRUE(s == u"sh!");
}

TEST(GeometryTest, RectanglesPointsAndSizes) {
  CRect r(100, 50, 300, 150);
  EXPECT_EQ(r.Width(), 200);
  EXPECT_EQ(r.Height(), 100);
  EXPECT_TRUE(r.PtInRect(CPoint(100, 50)));
  EXPECT_FALSE(r.PtInRect(CPoint(300, 100)));  // the right edge is outside
  r.OffsetRect(10, -50);
  EXPECT_EQ(r, CRect(110, 0, 310, 100));
  CRect both;
  EXPECT_TRUE(both.IntersectRect(r, CRect(300, 90, 400, 200)));
  // The larger left and top and the smaller right and bottom: 300, 90, 310, 100.
  EXPECT_EQ(both, CRect(300, 90, 310, 100));
  EXPECT_FALSE(both.IntersectRect(r, CRect(400, 0, 500, 10)));
  EXPECT_TRUE(both.IsRectEmpty());
  // The union is the smallest rectangle that holds both, including the gap between them.
  EXPECT_EQ(r | CRect(0, 0, 10, 10), CRect(0, 0, 310, 100));
  EXPECT_EQ(r.CenterPoint(), CPoint(210, 50));
  EXPECT_EQ(r.TopLeft(), CPoint(110, 0));
  EXPECT_EQ(CPoint(5, 5) - CPoint(2, 1), CSize(3, 4));
  r.InflateRect(10, 0);
  // InflateRect moves both sides by 10, so 200 becomes 220.
  EXPECT_EQ(r.Width(), 220);
}

TEST(CollectionsTest, PointerArrayAndListWithPositions) {
  int a = 1, b = 2, c = 3;
  CPtrArray array;
  array.Add(&a);
  array.Add(&c);
  array.InsertAt(1, &b);
  EXPECT_EQ(array.GetSize(), 3);
  EXPECT_EQ(array[1], &b);
  array.RemoveAt(0);
  EXPECT_EQ(array.GetAt(0), &b);
  // Index 4 is past the end, so the array grows to five and the skipped slots become null.
  array.SetAtGrow(4, &a);
  EXPECT_EQ(array.GetSize(), 5);
  EXPECT_EQ(array[3], nullptr);

  CPtrList list;
  POSITION pb = list.AddTail(&b);
  list.AddHead(&a);
  list.AddTail(&c);
  std::vector<int> seen;
  // GetNext returns the item at pos and moves pos on, to null after the last, so the loop has no
  // step of its own.
  for (POSITION pos = list.GetHeadPosition(); pos;) seen.push_back(*static_cast<int*>(list.GetNext(pos)));
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(list.Find(&c), list.GetTailPosition());
  // The position was taken before the other insertions and still names the same item.
  list.RemoveAt(pb);
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.Find(&b), nullptr);
  EXPECT_EQ(list.FindIndex(1), list.GetTailPosition());
  POSITION tail = list.GetTailPosition();
  // GetPrev returns the tail item and moves the position back, so it names the head afterwards.
  EXPECT_EQ(list.GetPrev(tail), &c);
  EXPECT_EQ(list.GetAt(tail), &a);
  EXPECT_EQ(list.RemoveHead(), &a);
  EXPECT_EQ(list.RemoveTail(), &c);
  EXPECT_TRUE(list.IsEmpty());
}

}  // namespace
