/*
 * Checks that a ruler of each built kind yields a paste record (SEvRuler) whose type bytes match
 * the leading bytes RulerToRecord writes for it. It also checks that a ruler of a kind with no
 * type record yields an empty record, which AppendRulerTypeRecord refuses.
 */
#include "main/document/paperRulerRecords.h"

#include <gtest/gtest.h>

#include <array>

#include "main/rulers/circleRuler.h"
#include "main/rulers/parallelRuler.h"
#include "main/rulers/radiantRuler.h"
#include "main/rulers/rulerRecords.h"

namespace {

TEST(PaperRulerRecords, ARulerOfEachBuiltKindCarriesItsTypeRecord) {
  const sRect paper{{{0, 0, 640, 480}}};
  TRulerMngr list;
  ASSERT_NE(list.createParallelRuler(false), nullptr);
  ASSERT_NE(list.createRadiantRuler(paper, false), nullptr);
  ASSERT_NE(list.createCircleRuler(paper, false), nullptr);
  // For each ruler in list order, the record's index equals its position and its type bytes equal
  // the start of RulerToRecord's output. AppendRulerTypeRecord adds exactly those bytes after the
  // 0xAA already in out, so out ends one byte longer than the record.
  for (int32_t i = 0; i < list.Count(); ++i) {
    const TRulerData& ruler = *list.getRulerData(i);
    const SEvRuler e = EvRulerOf(ruler);
    EXPECT_EQ(e.index, i);
    EXPECT_EQ(e.rulerType, ruler.FRulerType);
    EXPECT_EQ(e.dens, 153);
    ASSERT_EQ(e.typeRecord.size(), RulerTypeRecordSize(e.rulerType));
    std::array<uint8_t, kPersRecordSize> bytes;
    uint16_t length = 0;
    ASSERT_EQ(RulerToRecord(ruler, bytes, length), 0);
    EXPECT_TRUE(std::equal(e.typeRecord.begin(), e.typeRecord.end(), bytes.begin()));
    std::vector<uint8_t> out = {0xAA};
    ASSERT_TRUE(AppendRulerTypeRecord(e, out));
    EXPECT_EQ(out.size(), 1 + e.typeRecord.size());
  }
  // The first ruler's title begins with the two-character prefix given here.
  EXPECT_EQ(EvRulerOf(*list.getRulerData(0)).title.substr(0, 2), u"定規");
}

// The perspective kinds' record builder is not built: no type record, so a
// paste of such a ruler records nothing.
TEST(PaperRulerRecords, APerspectiveRulerTypeRecordNotBuiltYet) {
  // A parallel ruler with its type field overwritten, so only FRulerType selects how the record is
  // built.
  TParallelData stand(false);
  stand.FRulerType = typeRulerPersTwo;
  const SEvRuler e = EvRulerOf(stand);
  EXPECT_TRUE(e.typeRecord.empty());
  std::vector<uint8_t> out;
  EXPECT_FALSE(AppendRulerTypeRecord(e, out));
  EXPECT_TRUE(out.empty());
}

}  // namespace
