#include "main/brush/toneMngr.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(CToneMngrTest, WithoutACurrentEntryTheCoveragePassesThrough) {
  CToneMngr tones;
  EXPECT_EQ(tones.setCurPat(0), -1) << "an empty list has no current entry";
  EXPECT_EQ(tones.workingPattern(), nullptr);
  struct Case {
    int32_t x, y;
    uint32_t coverage;
  };
  const Case cases[] = {
      {0, 0, 0}, {0, 0, 255}, {5, 7, 128}, {-3, 2, 1}, {INT32_MAX, INT32_MIN, 200},
  };
  for (TPoint offset : {TPoint{0, 0}, TPoint{13, -9}}) {
    tones.ofsPos = offset;
    for (const Case& c : cases)
      EXPECT_EQ(tones.effectScreenTone(c.x, c.y, c.coverage), c.coverage)
          << c.x << "," << c.y << " offset " << offset.x << "," << offset.y;
  }
}

// The built-in set: two 64 x 64 dot patterns; entry 0 current, unmodified.
TEST(CToneMngrTest, TheBuiltInSetIsTwoDotPatterns) {
  CToneMngr tones;
  ASSERT_TRUE(tones.makeDefault());
  ASSERT_EQ(tones.count(), 2);
  EXPECT_EQ(tones.getCurIndex(), 0);
  EXPECT_FALSE(tones.isModified());
  for (int32_t i = 0; i < 2; ++i) {
    const CPatObj* p = tones.getPattern(i);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->objType, potStd);
    EXPECT_EQ(p->size.x, 64);
    EXPECT_EQ(p->size.y, 64);
    EXPECT_TRUE(p->enable);
  }
  // Pitch 8 with offset 8 * sqrt(2) / 2: a dot's centre is covered, the
  // middle between four dots is not.
  const CPatObj& fine = *tones.getPattern(0);
  EXPECT_EQ(fine.getValue(6, 6), 255);
  EXPECT_EQ(fine.getValue(2, 2), 0);
  EXPECT_EQ(tones.getToneObj(0), nullptr) << "not a generated tone";
  EXPECT_EQ(tones.getPattern(2), nullptr);
}

// The working copy of a pattern at zoom 50 is half its size; the writers
// screen the coverage by its values.
TEST(CToneMngrTest, TheWorkingCopyIsScaledByTheEntrysZoom) {
  CToneMngr tones;
  TChannel img(64, 64);
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) *img.seek(x, y) = (x / 2 + y / 2) % 2 != 0 ? 255 : 0;
  ASSERT_EQ(tones.appendPattern(img, 50, TPoint{0, 0}), 0);
  ASSERT_EQ(tones.appendPattern(img, 100, TPoint{1, 0}), 1);
  ASSERT_EQ(tones.setCurPat(7), 1) << "clamped into the list";
  const CPatObj* copy = tones.workingPattern();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->size.x, 64);
  EXPECT_EQ(copy->zoom, 100);
  EXPECT_EQ(tones.effectScreenTone(0, 0, 255), uint32_t(img.getColor(1, 0)));

  ASSERT_EQ(tones.setCurPat(-4), 0);
  copy = tones.workingPattern();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->size.x, 32);
  EXPECT_EQ(copy->size.y, 32);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x)
      ASSERT_EQ(tones.effectScreenTone(x, y, 255), uint32_t(copy->getValue(x, y)));
  EXPECT_EQ(tones.effectScreenTone(0, 0, 255), 0u);
  EXPECT_EQ(tones.effectScreenTone(1, 0, 255), 255u);
  EXPECT_EQ(tones.effectScreenTone(1, 0, 128), 128u);

  static_cast<CPat8*>(tones.getPattern(0))->Fnega = true;
  ASSERT_EQ(tones.setCurPat(0), 0);
  EXPECT_EQ(tones.effectScreenTone(0, 0, 255), 255u) << "negative";
}

// A damaged zoom of 0 still makes a working copy of at least one pixel.
TEST(CToneMngrTest, AZoomOfZeroMakesAOnePixelCopy) {
  CToneMngr tones;
  TChannel img(8, 8);
  img.PixelFill(200);
  ASSERT_EQ(tones.appendPattern(img, 0, TPoint{0, 0}), 0);
  ASSERT_EQ(tones.setCurPat(0), 0);
  ASSERT_NE(tones.workingPattern(), nullptr);
  EXPECT_EQ(tones.workingPattern()->size.x, 1);
  EXPECT_EQ(tones.effectScreenTone(5, 5, 255), 200u);
}

// A generated tone keeps its stored image as an entry; its working copy is
// rebuilt from the attributes.
TEST(CToneMngrTest, AToneEntryKeepsItsImageAndItsCopyIsRebuilt) {
  CToneMngr tones;
  SToneAttr attr;
  ToneAttrInit(attr);
  attr.pattern = tptRound;
  attr.dpi = 600;
  attr.line = 60;
  attr.percent = 30;
  attr.degree = 45;
  TChannel stored(64, 64);
  stored.PixelFill(77);
  ASSERT_EQ(tones.appendTone(attr, false, &stored), 0);
  const CPat8Tone* tone = tones.getToneObj(0);
  ASSERT_NE(tone, nullptr);
  EXPECT_EQ(tone->channel().getColor(10, 10), 77);
  ASSERT_EQ(tones.setCurPat(0), 0);
  const CPatObj* copy = tones.workingPattern();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->objType, potTone);
  CToneMaker maker;
  ASSERT_TRUE(maker.buildTone(tptRound, 10.0f, 45.0f, 30.0f, 0));
  for (int32_t i = 0; i < 40; ++i)
    EXPECT_EQ(tones.effectScreenTone(i, 2 * i, 255), uint32_t(maker.getTone(i, 2 * i))) << i;
}

// Deleting the current entry selects the entry now at its index; deleting
// one before it keeps the same entry current.
TEST(CToneMngrTest, DeletingKeepsTheCurrentEntryAndIndexInStep) {
  CToneMngr tones;
  ASSERT_TRUE(tones.makeDefault());
  ASSERT_EQ(tones.appendPattern(16.0f, 16.0f, 4.0f, 1.0f), 2);
  ASSERT_EQ(tones.setCurPat(2), 2);
  const CPatObj* last = tones.getActiveTone();
  ASSERT_TRUE(tones.deletePattern(0));
  EXPECT_EQ(tones.getCurIndex(), 1);
  EXPECT_EQ(tones.getActiveTone(), last);
  ASSERT_TRUE(tones.deletePattern(1));
  EXPECT_EQ(tones.getCurIndex(), 0) << "the last one gone: the one before it";
  EXPECT_EQ(tones.getActiveTone(), tones.getPattern(0));
  EXPECT_FALSE(tones.deletePattern(5));
  tones.reset();
  EXPECT_EQ(tones.count(), 0);
  EXPECT_EQ(tones.workingPattern(), nullptr);
  EXPECT_EQ(tones.getCurIndex(), -1);
}

}  // namespace
