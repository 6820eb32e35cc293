#include "main/brush/toneMngr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// Inserting in front of the current entry keeps it current at the next
// index; an index outside 0 .. count appends.
TEST(CToneMngrTest, InsertingKeepsTheCurrentEntry) {
  struct Case {
    int32_t at, wantIndex, wantCurrent;
  } cases[] = {{0, 0, 2}, {1, 1, 2}, {2, 2, 1}, {-1, 2, 1}, {7, 2, 1}};
  for (const Case& c : cases) {
    CToneMngr tones;
    ASSERT_TRUE(tones.makeDefault());
    ASSERT_EQ(tones.setCurPat(1), 1);
    const CPatObj* current = tones.getActiveTone();
    std::unique_ptr<CPat8> pat = tones.createPattern(8.0f, 8.0f, 4.0f, 1.0f);
    ASSERT_NE(pat, nullptr);
    const CPatObj* inserted = pat.get();
    EXPECT_EQ(tones.insertPattern(c.at, std::move(pat)), c.wantIndex) << c.at;
    EXPECT_EQ(tones.getPattern(c.wantIndex), inserted) << c.at;
    EXPECT_EQ(tones.getCurIndex(), c.wantCurrent) << c.at;
    EXPECT_EQ(tones.getActiveTone(), current) << c.at;
    EXPECT_TRUE(tones.isModified());
  }
  CToneMngr tones;
  EXPECT_EQ(tones.insertPattern(0, nullptr), -1);
}

SToneAttr ToneAttr(int32_t pattern, Single percent, Single degree) {
  SToneAttr attr;
  ToneAttrInit(attr);
  attr.pattern = pattern;
  attr.dpi = 600;
  attr.line = 60;
  attr.percent = percent;
  attr.degree = degree;
  return attr;
}

std::vector<uint8_t> PixelsOf(const CPatObj& p) {
  const TChannel& ch = static_cast<const CPat8&>(p).channel();
  return std::vector<uint8_t>(ch.Buffer(), ch.Buffer() + ch.getImageDataBytes());
}

// A duplicate is appended under a new identity with everything else of its
// source, and owns its image (and, for a tone, its maker): changing it later
// leaves the source alone. The current entry stays current; an invalid
// index appends nothing.
TEST(CToneMngrTest, DuplicatesAreIndependentCopiesUnderNewIdentities) {
  CToneMngr tones;
  TChannel img(6, 5);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 6; ++x)
      *img.seek(x, y) = uint8_t(x * 40 + y);
  ASSERT_EQ(tones.appendPattern(img, 150, TPoint{2, -3}), 0);
  static_cast<CPat8*>(tones.getPattern(0))->Fnega = true;
  ASSERT_TRUE(tones.changeName(0, "dots"));
  ASSERT_EQ(tones.appendTone(ToneAttr(tptSquare, 40, 30), true, nullptr), 1);
  ASSERT_EQ(tones.setCurPat(1), 1);
  tones.SetModified(false);

  for (const int32_t bad : {-1, 2, 99}) {
    EXPECT_EQ(tones.duplicateTone(bad), -1) << bad;
    EXPECT_EQ(tones.count(), 2);
    EXPECT_FALSE(tones.isModified());
  }

  for (int32_t src = 0; src < 2; ++src) {
    const int32_t idx = tones.duplicateTone(src);
    ASSERT_EQ(idx, 2 + src);
    EXPECT_TRUE(tones.isModified());
    EXPECT_EQ(tones.getCurIndex(), 1);
    const CPat8& a = static_cast<const CPat8&>(*tones.getPattern(src));
    const CPat8& b = static_cast<const CPat8&>(*tones.getPattern(idx));
    EXPECT_NE(b.id(), a.id());
    EXPECT_NE(&b, &a);
    EXPECT_EQ(b.objType, a.objType);
    EXPECT_EQ(b.name(), a.name());
    EXPECT_EQ(b.zoom, a.zoom);
    EXPECT_EQ(b.ofs.x, a.ofs.x);
    EXPECT_EQ(b.ofs.y, a.ofs.y);
    EXPECT_EQ(b.flags, a.flags);
    EXPECT_EQ(b.Fnega, a.Fnega);
    EXPECT_EQ(b.enable, a.enable);
    EXPECT_EQ(PixelsOf(b), PixelsOf(a));
    for (int32_t i = -20; i < 20; ++i)
      ASSERT_EQ(b.getValue(i, 3 * i), a.getValue(i, 3 * i)) << src << " " << i;
  }
  const CPat8Tone& tone = *tones.getToneObj(1);
  CPat8Tone& copy = *tones.getToneObj(3);
  EXPECT_EQ(copy.toneAttr.pattern, tptSquare);
  EXPECT_EQ(copy.toneAttr.percent, 40.0f);
  ASSERT_NE(copy.maker(), nullptr);
  EXPECT_NE(copy.maker(), tone.maker());

  // The copy changed: the source keeps its attributes, maker and image.
  const std::vector<uint8_t> before = PixelsOf(tone);
  const uint8_t v = uint8_t(tone.getValue(5, 5));
  ASSERT_TRUE(tones.changeToneAttr(3, ToneAttr(tptLine, 70, 0), false));
  EXPECT_EQ(tone.toneAttr.pattern, tptSquare);
  EXPECT_EQ(PixelsOf(tone), before);
  EXPECT_EQ(tone.getValue(5, 5), v);
  EXPECT_NE(PixelsOf(copy), before);
}

// A tone takes new attributes: its image is made from them, its name comes
// from them, its identity changes only when asked, the collection is
// modified, and the working copy follows when it is the current entry.
// Attributes no cell can realise, a pattern or an index outside the list
// change nothing.
TEST(CToneMngrTest, ChangingAToneRebuildsItFromTheNewAttributes) {
  CToneMngr tones;
  TChannel stored(8, 8);
  stored.PixelFill(77);
  ASSERT_EQ(tones.appendTone(ToneAttr(tptRound, 30, 45), false, &stored), 0);
  ASSERT_EQ(tones.appendPattern(stored, 100, TPoint{0, 0}), 1);
  ASSERT_EQ(tones.setCurPat(0), 0);
  tones.SetModified(false);
  CPat8Tone& tone = *tones.getToneObj(0);
  const int32_t id = tone.id();
  EXPECT_EQ(tone.size.x, 8) << "the stored image";

  struct Refused {
    const char* what;
    int32_t idx;
    SToneAttr attr;
  };
  SToneAttr tooFine = ToneAttr(tptRound, 50, 0);
  tooFine.line = 300;  // a pitch of 2 pixels
  SToneAttr tooCoarse = ToneAttr(tptRound, 50, 0);
  tooCoarse.line = 4;  // a pitch of 150 pixels
  SToneAttr noLines = ToneAttr(tptRound, 50, 0);
  noLines.line = 0;
  const Refused refused[] = {
      {"pitch 2", 0, tooFine},
      {"pitch 150", 0, tooCoarse},
      {"no ruling", 0, noLines},
      {"angle -30", 0, ToneAttr(tptRound, 50, -30)},
      {"a pattern", 1, ToneAttr(tptRound, 50, 0)},
      {"index -1", -1, ToneAttr(tptRound, 50, 0)},
      {"index 2", 2, ToneAttr(tptRound, 50, 0)},
  };
  const std::vector<uint8_t> image = PixelsOf(tone);
  for (const Refused& r : refused) {
    for (const bool newid : {false, true}) {
      EXPECT_FALSE(tones.changeToneAttr(r.idx, r.attr, newid)) << r.what;
      EXPECT_EQ(tone.id(), id) << r.what;
      EXPECT_EQ(tone.toneAttr.percent, 30.0f) << r.what;
      EXPECT_EQ(tone.name(), GetTonePatternName(tptRound)) << r.what;
      EXPECT_EQ(PixelsOf(tone), image) << r.what;
      EXPECT_FALSE(tones.isModified()) << r.what;
    }
  }

  struct Change {
    SToneAttr attr;
    bool newid;
    const char* name;
  };
  SToneAttr named = ToneAttr(tptCross, 20, 30);
  named.genName = false;
  named.name = "mine";
  const Change changes[] = {
      {ToneAttr(tptDiamond, 60, 0), false, "ダイヤ"},
      {named, true, "mine"},
  };
  int32_t lastId = id;
  for (const Change& c : changes) {
    tones.SetModified(false);
    ASSERT_TRUE(tones.changeToneAttr(0, c.attr, c.newid)) << c.name;
    EXPECT_TRUE(tones.isModified());
    EXPECT_EQ(tone.name(), c.name);
    EXPECT_EQ(tone.toneAttr.pattern, c.attr.pattern);
    EXPECT_EQ(tone.toneAttr.percent, c.attr.percent);
    EXPECT_EQ(tone.toneAttr.degree, c.attr.degree);
    EXPECT_EQ(tone.id() != lastId, c.newid) << c.name;
    lastId = tone.id();

    // The image and the working copy are the new tone's.
    CToneMaker maker;
    ASSERT_TRUE(maker.buildTone(c.attr.pattern, 10.0f, c.attr.degree, c.attr.percent, 0));
    ASSERT_EQ(tone.size.x, CPat8Tone::kImageSize);
    for (int32_t i = 0; i < 64; ++i) {
      ASSERT_EQ(tone.channel().getColor(i, (i * 7) % 64), maker.getTone(i, (i * 7) % 64)) << i;
      ASSERT_EQ(tones.effectScreenTone(i, 2 * i, 255), uint32_t(maker.getTone(i, 2 * i))) << i;
    }
    EXPECT_EQ(tones.workingPattern()->name(), c.name);
  }
}

}  // namespace
