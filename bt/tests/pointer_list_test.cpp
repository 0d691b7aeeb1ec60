// The linked pointer list under the phone-book lists.
#include "bt/include/GPtrList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// GetNext returns the value at pos and moves pos on itself, so the loop has no step of its own and
// ends when pos turns null.
std::vector<int> Values(const GPtrList& list) {
  std::vector<int> out;
  for (GPOSITION pos = list.GetHeadPosition(); pos;) out.push_back(*static_cast<int*>(list.GetNext(pos)));
  return out;
}

TEST(PtrList, AddsAtBothEndsAndUnlinksAnyNode) {
  int v[5] = {0, 1, 2, 3, 4};
  GPtrList list;
  GPtrNode* pTwo = list.AddTail(&v[2]);
  list.AddHead(&v[1]);
  GPtrNode* pThree = list.AddTail(&v[3]);
  GPtrNode* pZero = list.AddHead(&v[0]);
  EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(list.GetCount(), 4u);

  // The three removals take a middle node, the head and the tail in turn: 0,1,2,3 becomes 0,1,3,
  // then 1,3, then 1. The AddTail after them proves that the tail link moved back to the node of
  // 1.
  list.RemoveNode(pTwo);
  list.RemoveNode(pZero);
  list.RemoveNode(pThree);
  EXPECT_EQ(Values(list), (std::vector<int>{1}));
  EXPECT_EQ(list.GetCount(), 1u);
  list.AddTail(&v[4]);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 4}));
}

TEST(PtrList, ARemovedNodeServesTheNextAdditionUntilTheListEmpties) {
  int a = 1, b = 2, c = 3;
  GPtrList list;
  list.AddTail(&a);
  GPtrNode* pSecond = list.AddTail(&b);
  list.RemoveNode(pSecond);
  GPtrNode* pReused = list.AddHead(&c);
  // The reused node was a tail with a predecessor, so its old pPrev must be cleared when it
  // becomes the head.
  EXPECT_EQ(pReused, pSecond);
  EXPECT_EQ(pReused->pPrev, nullptr) << "taken as new";
  EXPECT_EQ(Values(list), (std::vector<int>{3, 1}));

  list.RemoveAll();
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
  void* pNothing = nullptr;
  GPOSITION end = nullptr;
  EXPECT_EQ(list.GetNext(end), pNothing);
  list.AddTail(&a);
  EXPECT_EQ(Values(list), (std::vector<int>{1}));
}

}  // namespace
