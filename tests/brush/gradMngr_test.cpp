#include "main/brush/gradMngr.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Deleting an entry: the current entry stays current wherever the deleted
// one lay; deleting the current one selects the entry now at its index, or
// the one before it when it was the last.
TEST(GradMngr, DeletingKeepsTheCurrentEntry) {
  struct Case {
    int32_t current, deleted, wantIndex;
    const char16_t* wantName;
  } cases[] = {
      {1, 3, 1, u"untitled2"},  // after the current one
      {3, 1, 2, u"untitled4"},  // before it: the index follows
      {1, 1, 1, u"untitled3"},  // the current one
      {3, 3, 2, u"untitled3"},  // the current one, the last
  };
  for (const Case& c : cases) {
    CGradMngr m(false);
    ASSERT_TRUE(m.makeDefault());
    ASSERT_EQ(m.setCurGrad(c.current), c.current);
    ASSERT_TRUE(m.deleteGrad(c.deleted));
    EXPECT_EQ(m.getCurIndex(), c.wantIndex) << c.current << " " << c.deleted;
    EXPECT_EQ(m.getActiveGrad(), m.getGrad(m.getCurIndex()));
    EXPECT_EQ(m.getActiveGrad()->crsg->name, c.wantName) << c.current << " " << c.deleted;
    EXPECT_TRUE(m.isModified());
  }
}

// The special entry: inserted at 0 following the foreground colour, holding
// the preference attributes, which SetCommonAttr writes back.
TEST(GradMngr, TheSpecialEntryAndTheCommonAttributes) {
  SGradAttr prefs{false, gtRot, gmReturn, grEndless, 4};
  CGradMngr m(true, &prefs);
  ASSERT_TRUE(m.hasSpecialGrad());
  EXPECT_EQ(m.getSpecialGrad()->crsg->name, CGradMngr::kSpecialName);
  EXPECT_EQ(m.getSpecialGrad()->attr.gradRepCnt, 4);
  ASSERT_TRUE(m.makeDefault());
  EXPECT_EQ(m.count(), 5);
  EXPECT_TRUE(m.isUsingSpecialGrad());
  ASSERT_TRUE(m.setColors(sRGBA{{10, 20, 30, 0}}, sRGBA{{0, 0, 0, 1}}));
  EXPECT_EQ(m.getModifiedGrad()->crsg->getColor(0).all, 0xFF1E140Au);

  m.SetCommonAttr(SGradAttr{false, gtGrade, gmNormal, grTimes, 2});
  EXPECT_EQ(prefs.gradType, gtGrade);
  EXPECT_EQ(prefs.gradRepCnt, 2);
  EXPECT_EQ(m.getGrad(3)->attr.gradType, gtGrade);
  EXPECT_EQ(m.getModifiedGrad()->attr.gradType, gtGrade);
  ASSERT_TRUE(m.useSpecialIndex(false));
  EXPECT_FALSE(m.hasSpecialGrad());
  EXPECT_EQ(m.count(), 4);
}

// Inserting in front of the current or the special entry moves their
// indexes with them; an index past the end appends.
TEST(GradMngr, InsertingKeepsTheCurrentAndTheSpecialEntry) {
  struct Case {
    int32_t at, wantIndex, wantCurrent, wantSpecial;
  } cases[] = {
      {0, 0, 3, 1},   // in front of both
      {2, 2, 3, 0},   // in front of the current one only
      {3, 3, 2, 0},   // just after it
      {5, 5, 2, 0},   // the append gap
      {-1, 5, 2, 0},  // outside: appended
      {9, 5, 2, 0},
  };
  for (const Case& c : cases) {
    CGradMngr m(true);
    ASSERT_TRUE(m.makeDefault());
    ASSERT_EQ(m.setCurGrad(2), 2);
    const CGradObj* current = m.getActiveGrad();
    m.SetModified(false);
    auto grad = std::make_unique<CGradObj>(sRGBA{{1, 2, 3, 255}}, sRGBA{{4, 5, 6, 255}}, u"new");
    const CGradObj* inserted = grad.get();
    EXPECT_EQ(m.insertGrad(c.at, std::move(grad)), c.wantIndex) << c.at;
    EXPECT_EQ(m.getGrad(c.wantIndex), inserted) << c.at;
    EXPECT_EQ(m.getCurIndex(), c.wantCurrent) << c.at;
    EXPECT_EQ(m.getActiveGrad(), current) << c.at;
    EXPECT_EQ(m.getSpecialIndex(), c.wantSpecial) << c.at;
    EXPECT_EQ(m.getSpecialGrad()->crsg->name, CGradMngr::kSpecialName) << c.at;
    EXPECT_TRUE(m.isModified());
  }
  CGradMngr m(false);
  EXPECT_EQ(m.insertGrad(0, nullptr), -1);
  EXPECT_EQ(m.count(), 0);
}

}  // namespace
