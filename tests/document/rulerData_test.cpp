/*
 * Tests the base ruler record and the ruler list through TestRuler, a test-only subclass: the
 * default fields of a new ruler, and how TRulerMngr inserts rulers, reports indices, and refuses
 * insertions at bad positions or of null pointers.
 */
#include "main/rulers/rulerData.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// TRulerData's constructor is public, its copy protected: a kind of ruler of
// the tests' own.
class TestRuler final : public TRulerData {
 public:
  explicit TestRuler(TRulerType type) : TRulerData(type, true) {}
};

TEST(RulerDataNotBuiltYet, ARulerHoldsItsIdentityKindAndDisplayValues) {
  TestRuler a(typeRulerParallel);
  TestRuler b(typeRulerCircle);
  EXPECT_EQ(a.FRulerType, typeRulerParallel);
  EXPECT_EQ(b.FRulerType, typeRulerCircle);
  // The test expects rulers constructed one after another to get consecutive unique IDs.
  EXPECT_EQ(b.FUniqueID, a.FUniqueID + 1);
  EXPECT_EQ(a.FIndex, 0);
  EXPECT_EQ(a.FTitle, "");
  EXPECT_EQ(a.FDens, 153);
  EXPECT_EQ(a.FTmpDens, 153);
  EXPECT_FALSE(a.FVisible);
}

TEST(RulerMngrNotBuiltYet, AListOnlyCountsFindsAndInsertsRulers) {
  TRulerMngr list;
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.FActiveIndex, -1);
  EXPECT_EQ(list.getActiveData(), nullptr);

  std::unique_ptr<TRulerData> first = std::make_unique<TestRuler>(typeRulerPersOne);
  std::unique_ptr<TRulerData> second = std::make_unique<TestRuler>(typeRulerPersTwo);
  TRulerData* rawFirst = first.get();
  TRulerData* rawSecond = second.get();
  // insertData returns 1 and takes ownership, leaving the caller's pointer null. Inserting second
  // at 0 pushes first down to index 1, and its FIndex follows the move.
  EXPECT_EQ(list.insertData(0, first), 1);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(list.insertData(0, second), 1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.FTotalNum, 2);
  EXPECT_EQ(list.getRulerData(0), rawSecond);
  EXPECT_EQ(list.getRulerData(1), rawFirst);
  EXPECT_EQ(rawFirst->FIndex, 1);
  // Indices past the last ruler or below 0 give nullptr, and no ruler is active after inserts.
  EXPECT_EQ(list.getRulerData(2), nullptr);
  EXPECT_EQ(list.getRulerData(-1), nullptr);
  EXPECT_EQ(list.getActiveData(), nullptr);

  // Positions past Count() or below 0, and a null pointer, are refused with -1; the caller keeps
  // its object and the count stays 2.
  std::unique_ptr<TRulerData> outside = std::make_unique<TestRuler>(typeRulerRadiation);
  EXPECT_EQ(list.insertData(3, outside), -1);
  EXPECT_EQ(list.insertData(-1, outside), -1);
  EXPECT_NE(outside, nullptr);
  std::unique_ptr<TRulerData> none;
  EXPECT_EQ(list.insertData(0, none), -1);
  EXPECT_EQ(list.Count(), 2);
}

}  // namespace
