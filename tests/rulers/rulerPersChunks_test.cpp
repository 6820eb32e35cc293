// Perspective rulers through the "QRLR" chunk writer and reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/files/myFile.h"
#include "main/raster/vclStream.h"
#include "main/raster/warning.h"
#include "main/rulers/rulerChunks.h"
#include "main/rulers/rulerPers.h"
#include "main/system/leBytes.h"
#include "tests/support/bytes.h"

namespace {

using testsupport::Bytes;
using testsupport::Hex;
using ByteList = std::vector<uint8_t>;

// The document rectangle used both to create rulers and to load them back.
const sRect kDocument{{{0, 0, 1000, 800}}};

// Copies the whole stream contents from its start, whatever the current position.
ByteList StreamBytes(TMemoryStream& s) {
  const auto* p = static_cast<const uint8_t*>(s.Memory());
  return ByteList(p, p + s.GetSize());
}

// Returns 255 when no chunk head can be read; otherwise it checks the tag and returns what
// LoadRulers returns, which the tests expect to be 0.
uint8_t ReadOne(TStream& s, TRulerMngr& list) {
  SChunkHead head;
  if (ReadChunkHead(s, head) != frSuccess) return 255;
  EXPECT_EQ(head.tag, ChunkTag("QRLR"));
  return LoadRulers(s, &list, head.size, kDocument);
}

// Any kind other than one- or two-point creates a three-point ruler.
TRulerData* Create(TRulerMngr& list, int kind) {
  if (kind == typeRulerPersOne) return list.createOnePointPers(kDocument, false);
  if (kind == typeRulerPersTwo) return list.createTwoPointPers(kDocument, false);
  return list.createThreePointPers(kDocument, false);
}

// Every stored value the record carries moved off the initial construction,
// different per vanishing point and variant, with fractions and negatives.
void Edit(TPerspectiveData& r, int variant) {
  // Worked value: variant 1, point i = 2 gives f = 201, so the vanishing point lands at {-99799,
  // -193.25}, guide 1 is hidden since 3 is odd, and guide 2 is shown since 3 % 3 is 0.
  const float v = float(variant);
  r.FEyeLevel.movePoint.pos = {123.25f + v, -45.5f};
  r.FEyeLevel.angle = -0.125f - v;
  r.FEyeLevel.color = 0x80112233u + uint32_t(variant);
  r.FEyeLevel.visible = variant % 2 == 0;
  for (int32_t i = 0; i < r.VanishingCount(); ++i) {
    SVanishingPoint& p = r.FVanishingPoints[i];
    const float f = float(i) * 100 + v;
    p.vanishingPoint.pos = {-1e5f + f, 7.75f - f};
    p.persLine1.movePoint.pos = {f + 0.5f, -f};
    p.persLine2.movePoint.pos = {-f, f + 1.5f};
    p.persLine1.angle = 0.25f * float(i + 1);
    p.persLine2.angle = -3.0f + v;
    p.persLine1.color = p.persLine2.color = 0x40445566u + uint32_t(i);
    p.persLine1.visible = (i + variant) % 2 == 0;
    p.persLine2.visible = (i + variant) % 3 == 0;
  }
  SPersGridData& g = r.FGridPoint;
  // Handle k goes to {k * 11.5 - variant, 600.25 - k}, e.g. k = 2 in variant 0 gives {23, 598.25}.
  SControlPoint* handles[] = {&g.floorPoint1,  &g.floorPoint2,  &g.floorPoint3, &g.floorPoint4,
                              &g.heightPoint1, &g.heightPoint2, &g.widthPoint};
  for (int k = 0; k < 7; ++k)
    handles[k]->pos = {float(k) * 11.5f - v, 600.25f - float(k)};
  g.floorColor = 0xFF010203u;
  g.wall1Color = 0x7F040506u + uint32_t(variant);
  g.wall2Color = 0x01070809u;
  g.floorVisible = variant != 1;
  g.wall1Visible = variant == 1;
  g.wall2Visible = variant != 2;
  // Variant 0 gives -12.5 and variant 2 gives -37.5, so the sign and fraction must both survive
  // the round trip.
  g.screenDistance = -12.5f * (v + 1);
}

// What reading back must give: the stored copy with what no record carries
// reset (rotation handles at their line's point, no active handle or snap,
// horizon and ground handles cleared).
void ExpectSameAsRead(const TPerspectiveData& a, const TPerspectiveData& b) {
  // Takes the line by value: the move handle is made inactive and both rotation handles are set
  // equal to it, as a freshly read line has them.
  auto line = [](SPersLineData l) {
    l.movePoint.isActive = false;
    l.rotPoint1 = l.rotPoint2 = l.movePoint;
    return l;
  };
  EXPECT_EQ(b.FRulerType, a.FRulerType);
  EXPECT_EQ(b.FEyeLevel, line(a.FEyeLevel));
  ASSERT_EQ(b.VanishingCount(), a.VanishingCount());
  for (int32_t i = 0; i < a.VanishingCount(); ++i) {
    SCOPED_TRACE(i);
    SVanishingPoint want = a.FVanishingPoints[i];
    want.vanishingPoint.isActive = false;
    want.isSnap = false;
    want.persLine1 = line(want.persLine1);
    want.persLine2 = line(want.persLine2);
    EXPECT_EQ(b.FVanishingPoints[i], want);
  }
  SPersGridData g = a.FGridPoint;
  for (SControlPoint* h : {&g.floorPoint1, &g.floorPoint2, &g.floorPoint3, &g.floorPoint4,
                           &g.heightPoint1, &g.heightPoint2, &g.widthPoint})
    h->isActive = false;
  // Horizon and ground handles are expected back at their default value.
  g.horizonLevel = g.groundLevel = SControlPoint{};
  EXPECT_EQ(b.FGridPoint, g);
  // The editing copy follows the stored one.
  EXPECT_EQ(b.FTmpEyeLevel, b.FEyeLevel);
  EXPECT_EQ(b.FTmpVanishings, b.FVanishingPoints);
  EXPECT_EQ(b.FTmpGridPoint, b.FGridPoint);
  EXPECT_EQ(b.FViewVanishings.size(), b.VanishingCount());
}

TEST(PersChunks, EachVanishingCountAndTitleLengthReadsBackEqual) {
  // For each title, the expected head size and the 16-bit title field at byte 20; the field grows
  // by 2 per character ("a" gives 3, seven characters give 15), while the head grows in steps of 4
  // from 30.
  const std::string titles[] = {"", "a", "透視", "三点透視の定規"};
  const uint32_t sizes[] = {30, 30, 34, 42};
  const uint16_t titleFields[] = {1, 3, 5, 15};
  // Three kinds by three variants by four titles gives 36 round trips, each with its own manager.
  for (int kind : {typeRulerPersOne, typeRulerPersTwo, typeRulerPersThree}) {
    for (int variant = 0; variant < 3; ++variant) {
      for (size_t t = 0; t < std::size(titles); ++t) {
        SCOPED_TRACE(std::to_string(kind) + " " + std::to_string(variant) + " " + titles[t]);
        TRulerMngr list;
        TRulerData* ruler = Create(list, kind);
        ASSERT_NE(ruler, nullptr);
        auto& source = dynamic_cast<TPerspectiveData&>(*ruler);
        Edit(source, variant);
        source.setTitle(titles[t]);
        // Densities 5, 95 and 185 for variants 0, 1 and 2.
        source.setDens(uint8_t(90 * variant + 5));
        source.setVisible(variant != 1);
        TMemoryStream s;
        // One ruler in the list, so the test expects SaveRulers to return 1.
        ASSERT_EQ(SaveRulers(s, &list, nullptr), 1);
        const ByteList bytes = StreamBytes(s);
        // Chunk head of 8 bytes, then the ruler head, then a 248-byte record whose size does not
        // depend on the number of vanishing points.
        ASSERT_EQ(bytes.size(), 8 + sizes[t] + 248);
        EXPECT_EQ(le::Load32(&bytes[4]), sizes[t]);
        // The kind is stored as its numeric value in the head.
        EXPECT_EQ(le::Load32(&bytes[12]), uint32_t(kind));
        EXPECT_EQ(le::Load16(&bytes[20]), titleFields[t]);
        EXPECT_EQ(le::Load16(&bytes[22]), 2);
        EXPECT_EQ(le::Load16(&bytes[24]), 248);
        // Slots beyond the ruler's vanishing points are zero.
        const size_t record = 8 + sizes[t];
        for (size_t i = record + 22 + 48 * size_t(kind); i < record + 166; ++i)
          ASSERT_EQ(bytes[i], 0) << i;

        TRulerMngr back;
        WarningCollector warnings;
        // Rewinds the same stream that was written, so reading starts at the chunk head.
        ASSERT_TRUE(s.SetPosition(0));
        ASSERT_EQ(ReadOne(s, back), 0);
        // The reader must consume the chunk exactly, leaving nothing unread.
        EXPECT_EQ(s.GetPosition(), s.GetSize());
        // Reading these chunks is expected to raise no warnings.
        EXPECT_EQ(warnings.count(), 0);
        ASSERT_EQ(back.Count(), 1);
        const TRulerData& read = *back.getRulerData(0);
        EXPECT_EQ(read.FTitle, titles[t]);
        EXPECT_EQ(read.FRulerType, kind);
        EXPECT_EQ(read.FDens, source.FDens);
        EXPECT_EQ(read.FVisible, source.FVisible);
        // The loaded ruler is the first in its manager, so its index is 0.
        EXPECT_EQ(read.FIndex, 0);
        const auto* p = dynamic_cast<const TPerspectiveData*>(&read);
        ASSERT_NE(p, nullptr);
        ExpectSameAsRead(source, *p);
      }
    }
  }
}

// A two-point ruler whose chunk is assembled from the layout tables byte by
// byte: slot 3 is zero, the guides of one point carry different colours so
// that each field's place shows.
TEST(PersChunks, GoldenBytesOfATwoPointRuler) {
  TRulerMngr list;
  // Each field gets a distinct value, so a shifted or swapped field shows up as a byte mismatch.
  TRulerData* ruler = list.createTwoPointPers(kDocument, false);
  ASSERT_NE(ruler, nullptr);
  auto& r = dynamic_cast<TPerspectiveData&>(*ruler);
  r.setTitle("透");
  r.setDens(0x80);
  r.setVisible(true);
  r.FEyeLevel.movePoint.pos = {100, 50};
  r.FEyeLevel.angle = 0.5f;
  r.FEyeLevel.color = 0x80112233u;
  r.FEyeLevel.visible = true;
  SVanishingPoint& a = r.FVanishingPoints[0];
  a.vanishingPoint.pos = {-200, 50};
  a.persLine1.movePoint.pos = {10, 20};
  a.persLine2.movePoint.pos = {30, 40};
  a.persLine1.angle = 0.25f;
  a.persLine2.angle = -0.25f;
  a.persLine1.color = 0xFF0000AAu;
  a.persLine2.color = 0xFF0000BBu;
  a.persLine1.visible = true;
  a.persLine2.visible = false;
  SVanishingPoint& b = r.FVanishingPoints[1];
  b.vanishingPoint.pos = {1200, 50};
  b.persLine1.movePoint.pos = {500, 60};
  b.persLine2.movePoint.pos = {600, 70};
  b.persLine1.angle = 1.5f;
  b.persLine2.angle = -1.5f;
  b.persLine1.color = b.persLine2.color = 0x40445566u;
  b.persLine1.visible = false;
  b.persLine2.visible = true;
  SPersGridData& g = r.FGridPoint;
  g.floorPoint1.pos = {1, 2};
  g.floorPoint2.pos = {3, 4};
  g.floorPoint3.pos = {5, 6};
  g.floorPoint4.pos = {7, 8};
  g.heightPoint1.pos = {9, 10};
  g.heightPoint2.pos = {11, 12};
  g.widthPoint.pos = {13, 14};
  g.floorColor = 0xFF010203u;
  g.wall1Color = 0x7F040506u;
  g.wall2Color = 0x01070809u;
  g.floorVisible = true;
  g.wall1Visible = false;
  g.wall2Visible = true;
  g.screenDistance = -12.5f;

  const std::string hex =
      // Head: tag, size 26 + 4, index 0, kind 2, density, visible, title
      // bytes + 1, version 2, length 248, reserved; the title area.
      "51 52 4C 52 1E 00 00 00 | 00 00 00 00 02 00 00 00 80 00 01 00 03 00 02 00 F8 00"
      " 00 00 00 00 00 00 00 00 | 0F 90 00 00 |"
      // Eye level: point, angle, colour, visible, reserved.
      " 00 00 C8 42 00 00 48 42 00 00 00 3F 33 22 11 80 01 00 00 00 00 00 |"
      // Slot 1.
      " 00 00 48 C3 00 00 48 42 | 00 00 20 41 00 00 A0 41 | 00 00 F0 41 00 00 20 42 |"
      " 00 00 80 3E 00 00 80 BE | AA 00 00 FF BB 00 00 FF | 01 00 00 00 | 00 00 00 00 |"
      // Slot 2.
      " 00 00 96 44 00 00 48 42 | 00 00 FA 43 00 00 70 42 | 00 00 16 44 00 00 8C 42 |"
      " 00 00 C0 3F 00 00 C0 BF | 66 55 44 40 66 55 44 40 | 00 00 01 00 | 00 00 00 00 |"
      // Slot 3.
      " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
      " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 |"
      // Floor corners, height handles, width handle.
      " 00 00 80 3F 00 00 00 40 | 00 00 40 40 00 00 80 40 | 00 00 A0 40 00 00 C0 40 |"
      " 00 00 E0 40 00 00 00 41 | 00 00 10 41 00 00 20 41 | 00 00 30 41 00 00 40 41 |"
      " 00 00 50 41 00 00 60 41 |"
      // Plane colours, switches, screen distance, reserved.
      " 03 02 01 FF 06 05 04 7F 09 08 07 01 | 01 00 00 00 01 00 | 00 00 48 C1 | 00 00 00 00";
  const ByteList golden = Bytes(hex);
  // 8 + 30 + 248 = 286 bytes, matching the size formula of the test above for a one-character
  // title.
  ASSERT_EQ(golden.size(), 8 + 30 + 248u);
  TMemoryStream s;
  ASSERT_EQ(SaveRulers(s, &list, nullptr), 1);
  // Comparing the hex texts makes a failure print both byte sequences in readable form.
  EXPECT_EQ(Hex(StreamBytes(s)), Hex(golden));

  // And the golden bytes read back into the same ruler.
  TMemoryStream in;
  // The golden bytes are read through a stream of their own, so reading is checked apart from what
  // the writer produced.
  ASSERT_TRUE(in.WriteBuffer(golden.data(), int64_t(golden.size())));
  ASSERT_TRUE(in.SetPosition(0));
  TRulerMngr back;
  ASSERT_EQ(ReadOne(in, back), 0);
  ASSERT_EQ(back.Count(), 1);
  const auto* p = dynamic_cast<const TPerspectiveData*>(back.getRulerData(0));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->FTitle, "透");
  EXPECT_EQ(p->FDens, 0x80);
  EXPECT_TRUE(p->FVisible);
  // The same reset rules apply, so the read ruler must equal the edited source apart from those
  // fields.
  ExpectSameAsRead(r, *p);
}

}  // namespace
