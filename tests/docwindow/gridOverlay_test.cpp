#include <gtest/gtest.h>

#include <cmath>

#include "main/docwindow/rulerView.h"
#include "main/docwindow/viewGeometry.h"
#include "main/rulers/circleRuler.h"
#include "main/rulers/rulerPers.h"

namespace {

// A 1000 x 800 paper in a 640 x 480 viewport at 150 %, turned and mirrored,
// so that a point lands on the expected pixel only through every step of the
// conversion.
TViewGeometry TurnedMirroredView() {
  TViewGeometry g;
  g.FPaperSize = sSize{1000, 800};
  g.FViewportSize = sSize{640, 480};
  g.FViewScale = 54000;
  g.SetViewDegree(30);
  g.SetViewFlipHorizontal(true);
  g.MoveToCenter();
  return g;
}

void ExpectPos(const sFPos& AActual, const sFPos& AExpected, const char* AWhat) {
  EXPECT_FLOAT_EQ(AActual.x, AExpected.x) << AWhat;
  EXPECT_FLOAT_EQ(AActual.y, AExpected.y) << AWhat;
}

TEST(RulerViewCopies, PerspectiveViewCopyTakesTheChosenCopyConverted) {
  const TViewGeometry g = TurnedMirroredView();
  for (const bool editing : {false, true}) {
    TPerspectiveData r(false);
    r.initTwoPointParam(sRect{0, 0, 1000, 800});
    r.prepareMovePoint();
    // The editing copy moved away, so that the two sources differ.
    r.FTmpEyeLevel.movePoint.pos = sFPos{321.5f, 111.25f};
    r.FTmpGridPoint.widthPoint.pos = sFPos{77, 66};
    r.FViewGridPoint.floorPoint1.isActive = true;
    setPersViewPos(g, r, editing);

    const SPersLineData& eye = editing ? r.FTmpEyeLevel : r.FEyeLevel;
    const TArrayVanishingPoint& vps = editing ? r.FTmpVanishings : r.FVanishingPoints;
    const SPersGridData& grid = editing ? r.FTmpGridPoint : r.FGridPoint;
    const auto view = [&g](const SControlPoint& p) { return g.PaperPos2ViewPos(p.pos, 0); };
    ExpectPos(r.FViewEyeLevel.movePoint.pos, view(eye.movePoint), "eye");
    ExpectPos(r.FViewEyeLevel.rotPoint2.pos, view(eye.rotPoint2), "eye rot 2");
    ASSERT_EQ(r.FViewVanishings.size(), 2);
    for (int32_t i = 0; i < 2; ++i) {
      ExpectPos(r.FViewVanishings[i].vanishingPoint.pos, view(vps[i].vanishingPoint), "vp");
      ExpectPos(r.FViewVanishings[i].persLine2.movePoint.pos, view(vps[i].persLine2.movePoint),
                "guide 2");
      ExpectPos(r.FViewVanishings[i].persLine1.rotPoint1.pos, view(vps[i].persLine1.rotPoint1),
                "guide 1 rot 1");
    }
    ExpectPos(r.FViewGridPoint.floorPoint3.pos, view(grid.floorPoint3), "floor 3");
    ExpectPos(r.FViewGridPoint.widthPoint.pos, view(grid.widthPoint), "width");
    ExpectPos(r.FViewGridPoint.groundLevel.pos, view(grid.groundLevel), "ground");
    // The hover flags are the hover test's.
    EXPECT_TRUE(r.FViewGridPoint.floorPoint1.isActive);
  }
}

TEST(RulerViewCopies, PerspectiveRelativeHandlesGoBackToPaperIntoTheStoredCopy) {
  const TViewGeometry g = TurnedMirroredView();
  TPerspectiveData r(false);
  r.initTwoPointParam(sRect{0, 0, 1000, 800});
  r.prepareMovePoint();
  setPersViewPos(g, r, false);
  r.FCanvasViewRad = g.FViewRad;
  r.FCanvasViewScale = g.GetZoomLevel();
  r.FCanvasFlipHorizon = true;
  r.calcRelativeControlPoint();
  const SPersGridData tmpGrid = r.FTmpGridPoint;
  setPersRelativePos(g, r);

  const auto paper = [&g](const SControlPoint& p) { return g.ViewPos2PaperPos(p.pos, 0); };
  ExpectPos(r.FEyeLevel.rotPoint1.pos, paper(r.FViewEyeLevel.rotPoint1), "eye rot 1");
  ExpectPos(r.FEyeLevel.rotPoint2.pos, paper(r.FViewEyeLevel.rotPoint2), "eye rot 2");
  for (int32_t i = 0; i < 2; ++i) {
    ExpectPos(r.FVanishingPoints[i].persLine1.rotPoint2.pos,
              paper(r.FViewVanishings[i].persLine1.rotPoint2), "guide 1 rot 2");
    ExpectPos(r.FVanishingPoints[i].persLine2.rotPoint1.pos,
              paper(r.FViewVanishings[i].persLine2.rotPoint1), "guide 2 rot 1");
  }
  ExpectPos(r.FGridPoint.horizonLevel.pos, paper(r.FViewGridPoint.horizonLevel), "horizon");
  ExpectPos(r.FGridPoint.groundLevel.pos, paper(r.FViewGridPoint.groundLevel), "ground");
  // The rotation handles stand 37 view pixels from the eye level's point, so
  // 37 / 1.5 paper pixels.
  const sFPos d{r.FEyeLevel.rotPoint1.pos.x - r.FEyeLevel.movePoint.pos.x,
                r.FEyeLevel.rotPoint1.pos.y - r.FEyeLevel.movePoint.pos.y};
  EXPECT_NEAR(std::hypot(d.x, d.y), 37.0 / 1.5, 0.2);
  EXPECT_EQ(r.FTmpGridPoint, tmpGrid);
}

TEST(RulerViewCopies, CircleViewCopyHasItsHandlesInViewPixels) {
  const TViewGeometry g = TurnedMirroredView();
  for (const bool editing : {false, true}) {
    TCircleRulerData r(sRect{0, 0, 1000, 800}, false);
    r.prepareEdit();
    r.FTmpRulerData.radius = sFSize{40, 90};
    r.FTmpRulerData.ctrlCenter.pos = sFPos{600, 300};
    PlaceCircleHandles(r.FTmpRulerData);
    setCircleRulerViewPos(g, r, editing);
    const SCircleRulerData& from = editing ? r.FTmpRulerData : r.FRulerData;
    const SCircleRulerData& v = r.FViewRulerData;
    EXPECT_EQ(v.radius.x, from.radius.x);
    EXPECT_EQ(v.radius.y, from.radius.y);
    EXPECT_EQ(v.angle, from.angle);
    EXPECT_EQ(v.color, from.color);
    const SControlPoint* src[] = {&from.ctrlCenter, &from.ctrlTop, &from.ctrlBottom,
                                  &from.ctrlRight, &from.ctrlLeft};
    const SControlPoint* dst[] = {&v.ctrlCenter, &v.ctrlTop, &v.ctrlBottom, &v.ctrlRight,
                                  &v.ctrlLeft};
    for (int i = 0; i < 5; ++i) ExpectPos(dst[i]->pos, g.PaperPos2ViewPos(src[i]->pos, 0), "handle");
  }
}

}  // namespace
