#include "main/brush/gradMngr.h"

#include <gtest/gtest.h>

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

}  // namespace
