#include <gtest/gtest.h>

#include "ColMemo/KeyDescr.h"

namespace {

TEST(KeyDescrList, TakingASlotReusesRecordsAndAppendsOneRecordPastTheEnd) {
  struct Case {
    int count;      // records left by earlier paints
    int asked;      // slot the writer asks for
    int given;      // index of the record handed out (the writer's index afterwards)
    int countAfter;
  };
  const Case cases[] = {
      {5, 2, 2, 5},
      {5, 4, 4, 5},
      {5, 5, 5, 6},
      {5, 7, 5, 6},  // a new record at 5; the writer continues at 6
      {0, 0, 0, 1},
      {0, 3, 0, 1},
  };
  for (const Case& c : cases) {
    TKeyDescrList list;
    for (int i = 0; i < c.count; ++i) list.Add(new TKeyDescr{i, i, 0, 0, 0});
    std::vector<TKeyDescr*> before;
    for (int i = 0; i < c.count; ++i) before.push_back(list.Items(i));

    Integer index = c.asked;
    TKeyDescr* record = list.TakeSlot(index);
    EXPECT_EQ(index, c.given) << "slot " << c.asked << " of " << c.count;
    EXPECT_EQ(list.Count(), c.countAfter) << "slot " << c.asked << " of " << c.count;
    EXPECT_EQ(record, list.Items(c.given));
    if (c.given < c.count) EXPECT_EQ(record, before[c.given]);
    else EXPECT_EQ(record->KeyStart, EmptyKeyStart);
    for (int i = 0; i < c.count; ++i) EXPECT_EQ(list.Items(i), before[i]);  // records stay in place
  }
}

TEST(KeyDescrList, RecordsFilledOnlyPartlyKeepTheirEmptyMarkAndTheCount) {
  TKeyDescrList list;
  list.SetCapacity(100);
  // An earlier paint needed five records.
  Integer i = 0;
  for (int k = 0; k < 5; ++k) *list.TakeSlot(i) = TKeyDescr{k, k, clRed, 0, 0}, ++i;
  // The next paint marks them empty and fills three.
  for (int k = 0; k < list.Count(); ++k) list.Items(k)->KeyStart = EmptyKeyStart;
  i = 0;
  for (int k = 0; k < 3; ++k) *list.TakeSlot(i) = TKeyDescr{10 + k, 10 + k, clBlue, 1, 0}, ++i;
  ASSERT_EQ(list.Count(), 5);
  EXPECT_EQ(list.Capacity(), 100);
  EXPECT_EQ(list.Items(2)->KeyStart, 12);
  EXPECT_EQ(list.Items(3)->KeyStart, EmptyKeyStart);
  EXPECT_EQ(list.Items(4)->KeyStart, EmptyKeyStart);
}

TEST(List, GrowsPastItsCapacityAndRejectsBadIndexesAndCapacities) {
  TList list;
  int a = 0, b = 0, c = 0;
  list.SetCapacity(2);
  list.Add(&a);
  list.Add(&b);
  list.Add(&c);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_GE(list.Capacity(), 3);
  list.Insert(0, &c);
  EXPECT_EQ(list.Remove(&c), 0);
  EXPECT_EQ(list.IndexOf(&c), 2);
  EXPECT_EQ(list.Items(1), &b);
  EXPECT_THROW(list.Items(3), EListError);
  EXPECT_THROW(list.Items(-1), EListError);
  EXPECT_THROW(list.SetCapacity(2), EListError);
  list.SetCount(5);
  EXPECT_EQ(list.Items(4), nullptr);
}

}  // namespace
