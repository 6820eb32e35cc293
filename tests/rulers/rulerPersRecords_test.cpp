/*
 * Checks the record round trip of perspective rulers. PerspectiveRulerToRecord writes a ruler into
 * a fixed record, and ApplyPerspectiveRulerRecord loads one into an existing ruler of any kind.
 * NewPerspectiveRulerFromRecord builds a new ruler from raw bytes and a version number, with
 * version 1 using its own layout. Edited gives each kind a state away from its defaults, and
 * ExpectSameConstruction compares what the record carries.
 */
#include "main/rulers/rulerPersRecords.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>

#include "main/rulers/rulerPers.h"
#include "main/system/leBytes.h"
#include "rulerPersTestSupport.h"

namespace ruler_pers_records_test {
namespace {

using namespace perstest;

constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

// A construction away from its defaults: turned and moved, recoloured, some
// parts hidden.
std::unique_ptr<TPerspectiveData> Edited(TRulerType kind) {
  auto r = MakePers(kind);
  r->prepareMovePoint();
  // Each edit is committed with completeMovePoint before the next prepareMovePoint, so each step
  // builds on the last.
  r->rotEyeLevel(pecEyeLevelAngle, -11 * kDeg);
  r->completeMovePoint();
  r->prepareMovePoint();
  // A 3.25 px step makes a fractional position, which the zero-tolerance compare must get back
  // exactly.
  r->movePoint(sFPos{r->FEyeLevel.movePoint.pos.x + 3.25f, r->FEyeLevel.movePoint.pos.y - 7}, -1,
               pecEyeLevelMove);
  r->completeMovePoint();
  r->setEyeLevelColor(0x80112233u);
  r->setVanishingsColor(r->VanishingCount() - 1, 0x40445566u);
  r->setWall1Visible(false);
  r->setFloorColor(0xFF010203u);
  r->FVanishingPoints[0].persLine2.visible = false;
  r->FGridPoint.screenDistance = -12.5f;
  return r;
}

void ExpectSameConstruction(const TPerspectiveData& a, const TPerspectiveData& b) {
  // Tolerance 0: every stored position must come back bit for bit.
  ExpectNear(StoredPositions(b), StoredPositions(a), 0);
  EXPECT_EQ(b.FEyeLevel.angle, a.FEyeLevel.angle);
  EXPECT_EQ(b.FEyeLevel.color, a.FEyeLevel.color);
  EXPECT_EQ(b.FEyeLevel.visible, a.FEyeLevel.visible);
  // ASSERT, so the loop below never indexes past a shorter vanishing list.
  ASSERT_EQ(b.VanishingCount(), a.VanishingCount());
  for (int32_t i = 0; i < a.VanishingCount(); ++i) {
    for (int k = 0; k < 2; ++k) {
      const SPersLineData& x =
          k == 0 ? a.FVanishingPoints[i].persLine1 : a.FVanishingPoints[i].persLine2;
      const SPersLineData& y =
          k == 0 ? b.FVanishingPoints[i].persLine1 : b.FVanishingPoints[i].persLine2;
      EXPECT_EQ(y.angle, x.angle);
      EXPECT_EQ(y.color, x.color);
      EXPECT_EQ(y.visible, x.visible);
    }
  }
  const SPersGridData& g = a.FGridPoint;
  const SPersGridData& h = b.FGridPoint;
  EXPECT_EQ(h.floorColor, g.floorColor);
  EXPECT_EQ(h.wall1Color, g.wall1Color);
  EXPECT_EQ(h.wall2Color, g.wall2Color);
  EXPECT_EQ(h.floorVisible, g.floorVisible);
  EXPECT_EQ(h.wall1Visible, g.wall1Visible);
  EXPECT_EQ(h.wall2Visible, g.wall2Visible);
  EXPECT_EQ(h.screenDistance, g.screenDistance);
}

TEST(PersRecords, EachKindWritesAndReadsBackEqual) {
  for (TRulerType kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    const auto source = Edited(kind);
    TPersRulerRecord record{};
    ASSERT_EQ(PerspectiveRulerToRecord(*source, record), 0);
    // Slots beyond the ruler's vanishing points stay zero.
    for (size_t i = 22 + 48 * size_t(source->VanishingCount()); i < 166; ++i)
      ASSERT_EQ(record[i], 0) << i;
    // Into a ruler of another kind: it takes the record's count.
    auto target = MakePers(kind == typeRulerPersThree ? typeRulerPersOne : typeRulerPersThree);
    // Fields the record does not carry are set first, so the apply can be seen clearing them.
    target->FGridPoint.horizonLevel.pos = sFPos{5, 5};
    target->FGridPoint.floorPoint1.isActive = true;
    ASSERT_EQ(ApplyPerspectiveRulerRecord(*target, kind, record), 0);
    EXPECT_EQ(target->FRulerType, kind);
    ExpectSameConstruction(*source, *target);
    // What the record does not carry is cleared; the other copies follow.
    EXPECT_EQ(target->FGridPoint.horizonLevel.pos.x, 0);
    EXPECT_FALSE(target->FGridPoint.floorPoint1.isActive);
    EXPECT_EQ(target->FTmpGridPoint, target->FGridPoint);
    // The kind's value is its vanishing count, so the screen list is resized to match it.
    EXPECT_EQ(target->FViewVanishings.size(), int32_t(kind));
    EXPECT_EQ(target->FVanishingPoints[0].persLine1.rotPoint1.pos.x,
              target->FVanishingPoints[0].persLine1.movePoint.pos.x);

    // The chunk reader's path gives the same.
    const std::unique_ptr<TRulerData> read =
        NewPerspectiveRulerFromRecord(kind, 2, record.data(), sRect{{{0, 0, 10, 10}}});
    ASSERT_NE(read, nullptr);
    ExpectSameConstruction(*source, dynamic_cast<const TPerspectiveData&>(*read));
  }
}

// Version 1 records: 40-byte slots without switches (the lines are shown),
// the planes further up.
TEST(PersRecords, VersionOneReadsItsOwnLayout) {
  std::array<uint8_t, 214> v1{};
  // Version 1 header: eye x at 0, a float at 4 that comes back as rotPoint2's y, the angle at 8
  // and the colour at 12.
  le::StoreF32(&v1[0], 100);
  le::StoreF32(&v1[4], 50);
  le::StoreF32(&v1[8], 0.25f);
  le::Store32(&v1[12], 0xFF0000AAu);
  // Slot 2 (of a two-point ruler): its point and guide 2's colour.
  le::StoreF32(&v1[16 + 40], 900);
  le::Store32(&v1[16 + 40 + 36], 0x11223344u);
  le::StoreF32(&v1[136 + 8 * 6 + 4], -70);  // the width handle's y
  le::Store32(&v1[192 + 8], 0xFF00FF00u);   // wall 2's colour
  le::Store16(&v1[204 + 4], 1);             // wall 2 shown
  le::StoreF32(&v1[210], 3.5f);
  const std::unique_ptr<TRulerData> read =
      NewPerspectiveRulerFromRecord(2, 1, v1.data(), sRect{{{0, 0, 10, 10}}});
  ASSERT_NE(read, nullptr);
  const auto& r = dynamic_cast<const TPerspectiveData&>(*read);
  EXPECT_EQ(r.VanishingCount(), 2);
  EXPECT_EQ(r.FEyeLevel.movePoint.pos.x, 100);
  EXPECT_EQ(r.FEyeLevel.rotPoint2.pos.y, 50);
  EXPECT_EQ(r.FEyeLevel.angle, 0.25f);
  EXPECT_TRUE(r.FEyeLevel.visible);
  EXPECT_EQ(r.FVanishingPoints[1].vanishingPoint.pos.x, 900);
  EXPECT_EQ(r.FVanishingPoints[1].persLine2.color, 0x11223344u);
  EXPECT_TRUE(r.FVanishingPoints[1].persLine2.visible);
  EXPECT_EQ(r.FGridPoint.widthPoint.pos.y, -70);
  EXPECT_EQ(r.FGridPoint.wall2Color, 0xFF00FF00u);
  EXPECT_TRUE(r.FGridPoint.wall2Visible);
  // Every byte not stored above is zero, so the floor comes back hidden, while the lines, which
  // have no switch here, come back shown.
  EXPECT_FALSE(r.FGridPoint.floorVisible);
  EXPECT_EQ(r.FGridPoint.screenDistance, 3.5f);
  EXPECT_EQ(r.FTmpVanishings, r.FVanishingPoints);
}

}  // namespace
}  // namespace ruler_pers_records_test
