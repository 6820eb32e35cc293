/*
 * Tests how a ruler becomes an SEvRuler event record: its index, type, density and a record
 * specific to its type. That record must match the start of what RulerToRecord writes.
 * AppendRulerTypeRecord adds the record to a buffer, and it refuses when the record is empty.
 */
#include "main/paper/paperRulerRecords.h"

#include <gtest/gtest.h>

#include <array>

#include "main/rulers/circleRuler.h"
#include "main/rulers/parallelRuler.h"
#include "main/rulers/radiantRuler.h"
#include "main/rulers/rulerPers.h"
#include "main/rulers/rulerRecords.h"

namespace {

TEST(PaperRulerRecords, ARulerOfEachBuiltKindCarriesItsTypeRecord) {
  const sRect paper{{{0, 0, 640, 480}}};
  TRulerMngr list;
  ASSERT_NE(list.createParallelRuler(false), nullptr);
  ASSERT_NE(list.createRadiantRuler(paper, false), nullptr);
  ASSERT_NE(list.createCircleRuler(paper, false), nullptr);
  // For each of the three kinds, the record's length must equal RulerTypeRecordSize for its type
  // and its bytes must match the start of RulerToRecord's output. The buffer starts with one byte,
  // so its growth shows that exactly the record was appended.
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
  // Only the first two characters of the default title are compared.
  EXPECT_EQ(EvRulerOf(*list.getRulerData(0)).title.substr(0, 2), u"定規");
}

// A ruler that claims a perspective kind without being a perspective ruler
// has no type record, so a paste of it records nothing; a perspective ruler
// carries its 248-byte record.
TEST(PaperRulerRecords, PerspectiveTypeRecordsOnlyFromPerspectiveRulers) {
  // A parallel ruler is given a perspective type, so the record is built from the object itself
  // and not from the type field it reports.
  TParallelData stand(false);
  stand.FRulerType = typeRulerPersTwo;
  const SEvRuler e = EvRulerOf(stand);
  EXPECT_TRUE(e.typeRecord.empty());
  std::vector<uint8_t> out;
  // Appending an empty record returns false and leaves the buffer empty.
  EXPECT_FALSE(AppendRulerTypeRecord(e, out));
  EXPECT_TRUE(out.empty());

  TPerspectiveData pers(false);
  // The two-point parameters are set before recording; the full 248 bytes then go into the empty
  // buffer.
  pers.initTwoPointParam(sRect{{{0, 0, 100, 80}}});
  const SEvRuler p = EvRulerOf(pers);
  EXPECT_EQ(p.typeRecord.size(), 248u);
  ASSERT_TRUE(AppendRulerTypeRecord(p, out));
  EXPECT_EQ(out.size(), 248u);
}

}  // namespace
