#include "main/transform/selectTransform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include "main/layers/mask2.h"
#include "main/raster/vch.h"
#include "tests/transform/selectTransformTestEngine.h"

namespace select_transform_test {
namespace {

using namespace selection_test;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The command table, typed out again from the program's description: rows by
// mode, corner then edge, columns by modifier state.
TEST(SelectTransformTest, CommandTableIsTheDescribedData) {
  constexpr eTransformCommand S = tcScale, SA = tcScaleAnchor, SP = tcScaleProportionally,
                              SAP = tcScaleAnchorProportionally, R = tcRotate, K = tcSkew,
                              KS = tcSkewSymmetry, KA = tcSkewAnchor, P = tcPerspective,
                              D = tcDistort, DS = tcDistortSymmetry, DA = tcDistortAnchor;
  const eTransformCommand want[6][2][8] = {
      {{S, SA, S, SA, SP, SAP, SP, SAP}, {S, SA, S, SA, SP, SAP, SP, SAP}},
      {{R, R, R, R, R, R, R, R}, {R, R, R, R, R, R, R, R}},
      {{K, KS, K, KS, K, P, K, P}, {K, KA, K, KA, K, KA, K, KA}},
      {{P, P, P, P, P, P, P, P}, {K, KA, K, KA, K, KA, K, KA}},
      {{D, DS, D, DS, K, P, K, P}, {D, DA, D, DA, K, KA, K, KA}},
      {{S, SA, D, DS, SP, SAP, K, P}, {S, SA, D, DA, S, SA, K, KA}},
  };
  for (int mode = 0; mode < 6; ++mode) {
    for (int cls = 0; cls < 2; ++cls) {
      for (int shift = 0; shift < 8; ++shift) {
        EXPECT_EQ(kTransformCommandTable[mode][cls][shift], want[mode][cls][shift])
            << mode << " " << cls << " " << shift;
      }
    }
  }
  // The engine reads it through the marker under the pointer: every corner
  // and edge, every mode and modifier.
  for (int mode = 0; mode < 6; ++mode) {
    TestEngine e{eTransformMode(mode)};
    for (int m = mtTopLeft; m <= mtLeft; ++m) {
      const sFPos at = e.At(eMarkerType(m));
      e.t.setMarkerTypeInPos(&at, 3);
      ASSERT_EQ(e.t.FMarkerTypeNow, m);
      for (int shift = 0; shift < 8; ++shift) {
        EXPECT_EQ(e.t.GetTransformCommand(eCommandShiftType(shift)),
                  want[mode][m <= mtBottomLeft ? 0 : 1][shift]);
      }
    }
  }
}

TEST(SelectTransformTest, CommandsOfTheOtherMarkers) {
  struct Case {
    eTransformMode mode;
    sFPos at;
    eCommandShiftType shift;
    eTransformCommand want;
  };
  const Case cases[] = {
      {tmScale, {120, 60}, csNone, tcAnchor},
      {tmScale, {60, 40}, csNone, tcMove},
      {tmScale, {60, 40}, csShift, tcMoveOneSide},
      {tmScale, {60, 40}, csShiftCtrlAlt, tcMoveOneSide},
      {tmScale, {400, 300}, csNone, tcDoNothing},
      {tmSkew, {400, 300}, csNone, tcDoNothing},
      {tmRotate, {400, 300}, csNone, tcRotate},
      {tmFreeTransform, {400, 300}, csAlt, tcRotate},
      {tmRotate, {20, 10}, csShift, tcRotate},
  };
  for (const Case& c : cases) {
    TestEngine e(c.mode);
    e.t.setMarkerTypeInPos(&c.at, 10);
    EXPECT_EQ(e.t.GetTransformCommand(c.shift), c.want) << c.at.x << "," << c.at.y;
  }
  TestEngine e;
  e.t.FMarkerTypeNow = mtCenter;
  EXPECT_EQ(e.t.GetTransformCommand(csNone), tcDoNothing);
  e.t.FMarkerTypeNow = eMarkerType(mtTopLeft | 0x80);  // bit 7 is the caller's flag
  EXPECT_EQ(e.t.GetTransformCommand(csNone), tcScale);
  e.t.FTransformMode = eTransformMode(6);
  EXPECT_EQ(e.t.GetTransformCommand(csNone), tcDoNothing);
}

TEST(SelectTransformTest, FixedAspectTurnsPlainScalesProportional) {
  for (eTransformMode mode : {tmScale, tmFreeTransform}) {
    TestEngine e(mode);
    e.t.FForceScaleProportionally = true;
    for (eMarkerType m : {mtTopLeft, mtRight}) {
      const sFPos at = e.At(m);
      e.t.setMarkerTypeInPos(&at, 10);
      EXPECT_EQ(e.t.GetTransformCommand(csNone), tcScaleProportionally);
      EXPECT_EQ(e.t.GetTransformCommand(csAlt), tcScaleAnchor);
    }
  }
}

TEST(SelectTransformTest, HitTestSquaresAndPriorities) {
  struct Case {
    sFPos p;
    float d;
    eMarkerType want;
  };
  // TL (20, 10), T (120, 10), anchor and centre (120, 60).
  const Case cases[] = {
      {{10, 0}, 10, mtTopLeft},         // left and top edges of the square count
      {{30, 10}, 10, mtTop},            // the right edge does not: inside, near T? no
      {{29.99f, 19.99f}, 10, mtTopLeft},
      {{20, 20}, 10, mtInnerBoundary},  // the bottom edge does not count
      {{20, 10}, 0, mtTopLeft},         // distance 0 hits only the point itself
      {{20.5f, 10}, 0, mtInnerBoundary},
      {{115, 55}, 10, mtAnchor},
      {{120, 15}, 60, mtAnchor},        // the anchor wins over every handle
      {{70, -45}, 56, mtTopLeft},       // then the lower index: corners before edges
      {{500, 300}, 10, mtOuterBoundary},
      {{220, 110}, 0.5f, mtBottomRight},
      {{221, 111}, 0.5f, mtOuterBoundary},
  };
  TestEngine e;
  for (const Case& c : cases) {
    e.t.setMarkerTypeInPos(&c.p, c.d);
    if (c.p.x == 30 && c.p.y == 10) {
      // (30, 10) lies on the right edge of TL's square and 90 px from T: inside.
      EXPECT_EQ(e.t.FMarkerTypeNow, mtInnerBoundary);
      continue;
    }
    EXPECT_EQ(e.t.FMarkerTypeNow, c.want) << c.p.x << "," << c.p.y << " d " << c.d;
  }
}

TEST(SelectTransformTest, InsideTestOfATurnedFrame) {
  TestEngine e;
  e.t.changeTransformParam(tcRotate, 0, 0, kPi / 6);
  // The old top-right corner region is outside now, a point below the centre
  // inside.
  const sFPos out{215, 20}, in{120, 100};
  e.t.setMarkerTypeInPos(&out, 1);
  EXPECT_EQ(e.t.FMarkerTypeNow, mtOuterBoundary);
  e.t.setMarkerTypeInPos(&in, 1);
  EXPECT_EQ(e.t.FMarkerTypeNow, mtInnerBoundary);
}

TEST(SelectTransformTest, MoveDragTruncatesTheSummedMovement) {
  TestEngine e;
  e.Press(sFPos{60, 40});
  ASSERT_EQ(e.t.FTransformCommand, tcMove);
  e.To(sFPos{63.7f, 40});
  EXPECT_EQ(e.At(mtTopLeft).x, 23);
  EXPECT_EQ(e.At(mtBottomRight).x, 223);
  EXPECT_EQ(e.At(mtAnchor).x, 123);  // the anchor on the centre follows it
  e.To(sFPos{67.4f, 40});
  EXPECT_EQ(e.At(mtTopLeft).x, 27);
  EXPECT_EQ(e.At(mtTopLeft).y, 10);
  EXPECT_TRUE(e.t.FIsSimpleTrans);
  e.t.dragEnd();
  const sBox box = e.t.getUpdateBox();
  EXPECT_EQ(box.x, 27);
  EXPECT_EQ(box.w, 200);
}

TEST(SelectTransformTest, MoveOneSideKeepsTheLargerComponent) {
  struct Case {
    float dx, dy, wantX, wantY;
  };
  for (const Case c : {Case{12, 5, 32, 10}, Case{5, -12, 20, -2}, Case{8, 8, 20, 18}}) {
    TestEngine e;
    e.Drag(sFPos{60, 40}, c.dx, c.dy, csShift);
    ASSERT_EQ(e.t.FTransformCommand, tcMoveOneSide);
    EXPECT_EQ(e.At(mtTopLeft).x, c.wantX) << c.dx << "," << c.dy;
    EXPECT_EQ(e.At(mtTopLeft).y, c.wantY) << c.dx << "," << c.dy;
  }
}

TEST(SelectTransformTest, DragEndingWhereItStartedOnlyMarksTheFrameModified) {
  TestEngine e;
  EXPECT_FALSE(e.t.FModify);
  e.Press(sFPos{60, 40});
  e.To(sFPos{70, 40});
  e.To(sFPos{60, 40});
  e.t.dragEnd();
  EXPECT_TRUE(e.t.FModify);
  ExpectNear(e.At(mtTopLeft), sFPos{20, 10}, 0, "TL");
  ExpectNear(e.At(mtBottomRight), sFPos{220, 110}, 0, "BR");
}

TEST(SelectTransformTest, NumericScaleAboutTheAnchorAndBack) {
  TestEngine e;
  e.t.changeTransformParam(tcScale, 200, 50, 0);
  ExpectNear(e.At(mtTopLeft), sFPos{-80, 35}, 1e-4f, "TL");
  ExpectNear(e.At(mtBottomRight), sFPos{320, 85}, 1e-4f, "BR");
  ExpectNear(e.At(mtCenter), sFPos{120, 60}, 1e-4f, "centre");
  EXPECT_EQ(e.t.FScaleW, 200);
  EXPECT_EQ(e.t.FScaleH, 50);
  EXPECT_FALSE(e.t.FIsSimpleTrans);
  e.t.changeTransformParam(tcScale, 50, 50, 0);
  e.t.changeTransformParam(tcScale, 100, 100, 0);
  ExpectNear(e.At(mtTopLeft), sFPos{20, 10}, 1e-4f, "TL back");
  ExpectNear(e.At(mtBottomRight), sFPos{220, 110}, 1e-4f, "BR back");
}

TEST(SelectTransformTest, DragScaleReportsPercentages) {
  TestEngine e(tmScale);
  e.Drag(e.At(mtRight), 100.5f, 0);
  EXPECT_EQ(e.At(mtRight).x, 320);
  EXPECT_FLOAT_EQ(e.t.FScaleW, 150);
  EXPECT_EQ(e.t.FScaleH, 100);
  // The percentages belong to the step just made: typing 100 % after the
  // drag gives the first width back.
  e.t.dragEnd();
  e.t.changeTransformParam(tcScale, 100, 100, 0);
  EXPECT_NEAR(e.At(mtRight).x - e.At(mtLeft).x, 200, 1e-3f);
}

// A numeric scale divides by the percentages shown: from 0 %, or with an
// entry that is not a number, it would put infinities or NaN into the
// corners.
TEST(SelectTransformTest, NumericScaleRefusesZeroPercentagesAndNonNumbers) {
  struct Case {
    const char* name;
    float firstW, firstH;  // the percentages before
    float dx, dy;
  };
  const Case cases[] = {
      {"from 0 %", 0, 100, 50, 50},  {"to NaN", 100, 100, kNaN, 50},
      {"to infinity", 100, 100, 50, kInf}, {"from NaN", 100, kNaN, 50, 50},
  };
  for (const Case& c : cases) {
    TestEngine e;
    e.t.FScaleW = c.firstW;
    e.t.FScaleH = c.firstH;
    e.t.changeTransformParam(tcScale, c.dx, c.dy, 0);
    ExpectNear(e.At(mtTopLeft), sFPos{20, 10}, 0, c.name);
    ExpectNear(e.At(mtBottomRight), sFPos{220, 110}, 0, c.name);
    EXPECT_FALSE(e.t.FModify) << c.name;
  }
}

TEST(SelectTransformTest, FirstRectangleOfZeroWidthKeepsFinitePercentages) {
  TSelectTransform t(nullptr, nullptr, 0);
  sRect r;
  r.x0 = 50, r.y0 = 10, r.x1 = 50, r.y1 = 110;
  ASSERT_TRUE(
      t.setFirstParam(&r, transTargetLayer, &kPaper, mmNearestNeighbor, kAnchorOnFrameCentre));
  t.FTransformMode = tmScale;
  const sFPos from{50, 110};  // BR, on the same x as TR
  t.setMarkerTypeInPos(&from, 1);
  t.SetTransformCommand(csNone);
  t.dragStart(&from);
  const sFPos to{60.5f, 130.5f};
  t.transform(&to);
  EXPECT_EQ(t.FScaleW, 100);
  EXPECT_FLOAT_EQ(t.FScaleH, 120);
  for (int i = 0; i < 10; ++i) {
    EXPECT_TRUE(std::isfinite(t.FViewPoints[i].x) && std::isfinite(t.FViewPoints[i].y)) << i;
  }
}

TEST(SelectTransformTest, HorizontalFlipAboutAMovedAnchor) {
  TestEngine e;
  e.t.changeTransformParam(tcAnchor, 400, 60, 0);
  EXPECT_TRUE(e.t.isMovedAnchor());
  EXPECT_EQ(e.t.markerTypeOnAnchor(), mtNone);
  ExpectNear(e.At(mtAnchor), sFPos{400, 60}, 0, "anchor");
  e.t.flipHorizontal();
  ExpectNear(e.At(mtTopLeft), sFPos{780, 10}, 0, "TL");
  ExpectNear(e.At(mtBottomRight), sFPos{580, 110}, 0, "BR");
  ExpectNear(e.At(mtCenter), sFPos{680, 60}, 0, "centre");
  EXPECT_TRUE(e.t.FIsSimpleTrans);
  e.t.flipHorizontal();
  ExpectNear(e.At(mtTopLeft), sFPos{20, 10}, 0, "TL back");
  e.t.flipVertical();
  ExpectNear(e.At(mtTopLeft), sFPos{20, 110}, 0, "TL flipped down");
  ExpectNear(e.At(mtBottomLeft), sFPos{20, 10}, 0, "BL flipped up");
}

TEST(SelectTransformTest, FlipsTwiceOnATurnedFrameGiveTheCornersBack) {
  TestEngine e;
  e.t.changeTransformParam(tcRotate, 0, 0, kPi / 6);
  const TStdTransformPoints before = e.t.FViewPoints;
  e.t.flipHorizontal();
  e.t.flipHorizontal();
  e.t.flipVertical();
  e.t.flipVertical();
  for (int i = 0; i < 4; ++i) ExpectNear(e.At(eMarkerType(i)), before[i], 1e-4f, "corner");
}

TEST(SelectTransformTest, AnchorSnapsToTheCentreAndToHandles) {
  struct Case {
    sFPos to;
    eMarkerType on;
    bool moved;
    sFPos at;
  };
  const Case cases[] = {
      {{300, 200}, mtNone, true, {300, 200}},
      {{128, 60}, mtNone, true, {128, 60}},   // the right edge of the square is out
      {{112, 52}, mtCenter, false, {120, 60}},  // the left and top edges are in
      {{125, 55}, mtCenter, false, {120, 60}},
      {{214, 16}, mtTopRight, true, {220, 10}},
      {{24, 62}, mtLeft, true, {20, 60}},
  };
  for (const Case& c : cases) {
    TestEngine e;
    e.Press(e.At(mtAnchor));
    ASSERT_EQ(e.t.FTransformCommand, tcAnchor);
    e.To(c.to);
    EXPECT_EQ(e.t.markerTypeOnAnchor(), c.on) << c.to.x;
    EXPECT_EQ(e.t.isMovedAnchor(), c.moved) << c.to.x;
    ExpectNear(e.At(mtAnchor), c.at, 0, "anchor");
    ExpectNear(e.At(mtTopLeft), sFPos{20, 10}, 0, "frame unchanged");
  }
}

TEST(SelectTransformTest, KeyOffsetMovesTheFrameAndTheAnchorByItsPlace) {
  struct Case {
    const char* name;
    bool moveAnchor;
    sFPos anchorTo;
    sFPos want;
  };
  const Case cases[] = {
      {"on the centre", false, {0, 0}, {123, 58}},
      {"on a handle", true, {220, 110}, {223, 108}},
      {"free", true, {400, 300}, {400, 300}},
  };
  for (const Case& c : cases) {
    TestEngine e;
    if (c.moveAnchor) e.t.changeTransformParam(tcAnchor, c.anchorTo.x, c.anchorTo.y, 0);
    e.Press(sFPos{60, 40});  // the drag start that the centre is compared with
    e.t.dragEnd();
    const TPoint ofs{3, -2};
    e.t.setTransformOfs(&ofs);
    e.t.dragEnd();
    ExpectNear(e.At(mtTopLeft), sFPos{23, 8}, 0, c.name);
    ExpectNear(e.At(mtAnchor), c.want, 0, c.name);
    EXPECT_TRUE(e.t.FModify);
    // The frame axes followed: a later drag starts from the offset frame.
    e.Drag(sFPos{60, 40}, 1.5f, 0);
    ExpectNear(e.At(mtTopLeft), sFPos{24, 8}, 0, c.name);
  }
}

TEST(SelectTransformTest, ModifierChangeMidDragContinuesFromTheCurrentShape) {
  TestEngine e;
  e.Press(e.At(mtTopLeft));
  ASSERT_EQ(e.t.FTransformCommand, tcScale);
  e.To(sFPos{40.5f, 12.5f});
  ExpectNear(e.At(mtTopLeft), sFPos{40, 12}, 0, "plain scale");
  // The document's re-base: drag end, drag start at the last position, the
  // new command, and a step without argument.
  e.t.dragEnd();
  const sFPos last{40.5f, 12.5f};
  e.t.dragStart(&last);
  const eTransformCommand before = e.t.FTransformCommand;
  e.t.SetTransformCommand(csShift);
  ASSERT_NE(e.t.FTransformCommand, before);
  e.t.transform();
  ExpectNear(e.At(mtTopLeft), sFPos{40, 12}, 0, "unchanged by the re-base");
  e.To(sFPos{50.5f, 22.5f});
  // (10, 10) projected onto the diagonal from BR (220, 110) to TL (40, 12).
  const sFPos tl = e.At(mtTopLeft);
  const float slope = (110.0f - 12) / (220.0f - 40);
  EXPECT_NEAR(tl.y - 12, (tl.x - 40) * slope, 1.0f);
  EXPECT_GT(tl.x, 40);
}

TEST(SelectTransformTest, PerspectiveRatioAndMappingTypeInvalidateOnlyOnChange) {
  TestEngine e;
  e.t.SnapViewPoints();
  ASSERT_TRUE(e.t.CalcTransformPos(0));
  e.t.SetPerspectiveRatio(150);
  EXPECT_EQ(e.t.perspectiveRatio(), 100u);
  EXPECT_TRUE(e.t.posCalculated());  // 100 already
  e.t.SetPerspectiveRatio(40);
  EXPECT_EQ(e.t.perspectiveRatio(), 40u);
  EXPECT_FALSE(e.t.posCalculated());
  ASSERT_TRUE(e.t.CalcTransformPos(0));
  e.t.SetMappingType(mmNearestNeighbor);
  EXPECT_TRUE(e.t.posCalculated());
  e.t.SetMappingType(mmAnisotropic);
  EXPECT_FALSE(e.t.posCalculated());
  EXPECT_EQ(e.t.mappingType(), mmAnisotropic);
}

// Where the angle arithmetic would raise (a NaN or an infinity), a drag
// start, a rotation step or a numeric entry does nothing.
TEST(SelectTransformTest, NonNumbersStopAngleArithmetic) {
  for (const sFPos bad : {sFPos{kNaN, 5}, sFPos{5, kInf}, sFPos{-kInf, 0}}) {
    TestEngine e(tmRotate);
    float angle = 7;
    EXPECT_FALSE(e.t.getAngle(&angle, &bad));
    EXPECT_EQ(angle, 7);
    e.Press(sFPos{400, 60});
    e.To(bad);
    ExpectNear(e.At(mtTopLeft), sFPos{20, 10}, 0, "rotation step");
    const sFPos start{300, 60};
    e.t.dragEnd();
    e.t.dragStart(&bad);
    e.To(start);  // the failed start left the last position at (400, 60)
    EXPECT_TRUE(std::isfinite(e.At(mtTopLeft).x));
    TestEngine n;
    n.t.changeTransformParam(tcRotate, 0, 0, bad.x * bad.y);
    n.t.changeTransformParam(tcAnchor, bad.x, bad.y, 0);
    ExpectNear(n.At(mtTopLeft), sFPos{20, 10}, 0, "numeric");
    ExpectNear(n.At(mtAnchor), sFPos{120, 60}, 0, "numeric anchor");
    EXPECT_FALSE(n.t.FModify);
  }
  float a;
  const sFPos p{1, 1}, q{0, 0};
  ASSERT_TRUE(TSelectTransform::getAngle(&a, &p, &q));
  EXPECT_FLOAT_EQ(a, kPi / 4);
}

TEST(SelectTransformTest, NumericRotationIsAbsoluteAndSkewChangesNothing) {
  TestEngine e;
  e.t.changeTransformParam(tcRotate, 0, 0, kPi / 2);
  ExpectNear(e.At(mtTopLeft), sFPos{170, -40}, 1e-3f, "quarter");
  e.t.changeTransformParam(tcRotate, 0, 0, kPi / 2);
  ExpectNear(e.At(mtTopLeft), sFPos{170, -40}, 1e-3f, "same angle again");
  EXPECT_EQ(e.t.FLastOptAngle, kPi / 2);
  e.t.changeTransformParam(tcSkew, 0.3f, 0.2f, 0);
  ExpectNear(e.At(mtTopLeft), sFPos{170, -40}, 1e-3f, "numeric skew");
  e.t.changeTransformParam(tcRotate, 0, 0, 0);
  ExpectNear(e.At(mtTopLeft), sFPos{20, 10}, 1e-3f, "back");
}

TEST(SelectTransformTest, QueriesOfMarkersAndUpdateRectangles) {
  TestEngine e;
  EXPECT_EQ(TSelectTransform::getSymmetricMarker(mtTopLeft), mtBottomRight);
  EXPECT_EQ(TSelectTransform::getSymmetricMarker(mtBottomLeft), mtTopRight);
  EXPECT_EQ(TSelectTransform::getSymmetricMarker(mtRight), mtLeft);
  EXPECT_EQ(TSelectTransform::getSymmetricMarker(mtAnchor), mtNone);
  float a;
  ASSERT_TRUE(e.t.getCurAngle(mtTopRight, mtTopLeft, &a));
  EXPECT_EQ(a, -0.0f);
  ASSERT_TRUE(e.t.getCurAngle(mtBottomLeft, mtTopLeft, &a));
  EXPECT_FLOAT_EQ(a, -kPi / 2);
  EXPECT_EQ(e.t.getMarkerPoints(mtNone).x, 0);
  e.Drag(sFPos{60, 40}, 30.5f, -20.5f);
  sRect r;
  e.t.getAllUpdateRect(&r);
  EXPECT_EQ(r.x0, 20);
  EXPECT_EQ(r.y0, -10);
  EXPECT_EQ(r.x1, 250);
  EXPECT_EQ(r.y1, 110);
  sBox a1{}, b1{};
  a1.x = 0, a1.y = 5, a1.w = 10, a1.h = 10;
  b1.x = 20, b1.y = 0, b1.w = 5, b1.h = 5;
  const sBox u = TSelectTransform::getUpdateBox(a1, b1);
  EXPECT_EQ(u.x, 0);
  EXPECT_EQ(u.y, 0);
  EXPECT_EQ(u.w, 25);
  EXPECT_EQ(u.h, 15);
}

TEST(SelectTransformTest, SetTransformPointsTakesAtMostTenPoints) {
  TestEngine e;
  const sFPos four[4] = {{0, 0}, {50, 0}, {50, 40}, {0, 40}};
  e.t.setTransformPoints(four, 4);
  ExpectNear(e.At(mtBottomRight), sFPos{50, 40}, 0, "corner");
  ExpectNear(e.At(mtTop), sFPos{120, 10}, 0, "mid-point kept");
  EXPECT_FALSE(e.t.posCalculated());
  EXPECT_FALSE(e.t.allPosCalculated());
  sFPos twelve[12];
  for (int i = 0; i < 12; ++i) twelve[i] = sFPos{float(i), float(-i)};
  e.t.setTransformPoints(twelve, 12);
  ExpectNear(e.At(mtCenter), sFPos{9, -9}, 0, "tenth point");
  e.t.setTransformPoints(four, 0);
  e.t.setTransformPoints(nullptr, 4);
  ExpectNear(e.At(mtCenter), sFPos{9, -9}, 0, "nothing taken");
  e.t.SnapViewPoints();
  ExpectNear(e.t.snapViewPoints()[9], sFPos{9, -9}, 0, "snapshot");
}

TEST(SelectTransformTest, FirstParametersAreCheckedBeforeAnythingChanges) {
  TSelectTransform t(nullptr, nullptr, 0);
  sRect r;
  r.x0 = 20, r.y0 = 10, r.x1 = 220, r.y1 = 110;
  const sSize zero{0, 100};
  sRect inverted = r;
  inverted.x1 = 10;
  const sSize huge{1 << 30, 1 << 30};
  EXPECT_FALSE(
      t.setFirstParam(nullptr, transTargetLayer, &kPaper, mmAnisotropic, kAnchorOnFrameCentre));
  EXPECT_FALSE(t.setFirstParam(&r, transTargetLayer, &zero, mmAnisotropic, kAnchorOnFrameCentre));
  EXPECT_FALSE(
      t.setFirstParam(&inverted, transTargetLayer, &kPaper, mmAnisotropic, kAnchorOnFrameCentre));
  EXPECT_FALSE(
      t.setFirstParam(&r, eTransformTarget(3), &kPaper, mmAnisotropic, kAnchorOnFrameCentre));
  EXPECT_FALSE(t.setFirstParam(&r, transTargetLayer, &huge, mmAnisotropic, kAnchorOnFrameCentre));
  EXPECT_FALSE(t.FIsSetFirstParam);
  ASSERT_TRUE(t.setFirstParam(&r, transTargetBoth, &kPaper, mmAnisotropic, kAnchorOnFrameCentre));
  EXPECT_TRUE(t.FIsSetFirstParam);
  EXPECT_EQ(t.firstWidth(), 200);
  EXPECT_EQ(t.firstHeight(), 100);
  EXPECT_EQ(t.xRipmapCount(), 8);  // floor(log2 200) + 1
  EXPECT_EQ(t.yRipmapCount(), 7);
  // No table is made before a pass needs one.
  EXPECT_EQ(t.transformInfoArray().size(), 0u);
  t.FIsTransformSelect = true;
  t.transformCancel();
  EXPECT_FALSE(t.FIsTransformSelect);
  EXPECT_FALSE(t.FIsTransformImage);
}

TEST(SelectTransformTest, AnchorStartsWhereThePreferenceSays) {
  struct Case {
    uint32_t pref;
    sFPos anchor;
    bool moved;
    eMarkerType on;
  };
  const Case cases[] = {{0, {120, 60}, false, mtCenter},
                        {1, {500, 300}, true, mtNone},
                        {2, {120, 60}, false, mtCenter},  // other values count as 0
                        {0xFFFFFFFF, {120, 60}, false, mtCenter}};
  for (const Case& c : cases) {
    TestEngine e(tmFreeTransform, c.pref);
    ExpectNear(e.At(mtAnchor), c.anchor, 0, "anchor");
    EXPECT_EQ(e.t.isMovedAnchor(), c.moved) << c.pref;
    EXPECT_EQ(e.t.markerTypeOnAnchor(), c.on) << c.pref;
  }
  // The paper centre on the frame centre is not a moved anchor.
  TSelectTransform t(nullptr, nullptr, 0);
  sRect r;
  r.x0 = 400, r.y0 = 200, r.x1 = 600, r.y1 = 400;
  ASSERT_TRUE(
      t.setFirstParam(&r, transTargetLayer, &kPaper, mmNearestNeighbor, kAnchorOnPaperCentre));
  EXPECT_FALSE(t.isMovedAnchor());
  EXPECT_EQ(t.markerTypeOnAnchor(), mtCenter);
}

// The merge thread snapshots the frame and builds its tables while the main
// thread drags and flips; the snapshot always holds one whole frame.
// NOT BUILT YET: cancelling gives the active mask back nothing, because the
// engine holds no copy of it; only the two flags are cleared.
TEST(SelectTransformTest, CancelGivesTheMaskBackItsPixelsAndOrigin) {
  CMaskMngr masks(nullptr, 4);
  auto mask = std::make_unique<CMaskData>(0, 240, 120);
  mask->Image()->setPixel(50, 40, 255);
  mask->viewPos = TPoint{-5, -3};
  (void)masks.replaceAt(0, std::move(mask));  // the empty mask it displaces goes
  ASSERT_EQ(masks.setCurIndex(0), 0);
  CMaskData& active = *masks.getActiveMask();
  TSelectTransform t(nullptr, &masks, 0);
  ASSERT_TRUE(t.setSrcMask(&active, kPaper.x, kPaper.y));
  sRect r;
  r.x0 = 55, r.y0 = 43, r.x1 = 56, r.y1 = 44;
  ASSERT_TRUE(
      t.setFirstParam(&r, transTargetSelection, &kPaper, mmAnisotropic, kAnchorOnFrameCentre));
  EXPECT_EQ(active.viewPos.x, 0);
  // What a transform may leave in the document's mask before it is cancelled.
  t.FIsTransformImage = true;
  active.Image()->setPixel(50, 40, 0);
  active.Image()->setPixel(10, 10, 99);
  t.transformCancel();
  EXPECT_FALSE(t.FIsTransformSelect);
  EXPECT_FALSE(t.FIsTransformImage);
  EXPECT_EQ(masks.getActiveMask(), &active);
  EXPECT_EQ(active.Image()->getColor(50, 40), 255u);
  EXPECT_EQ(active.Image()->getColor(10, 10), 0u);
  EXPECT_EQ(active.viewPos.x, -5);
  EXPECT_EQ(active.viewPos.y, -3);
}

TEST(SelectTransformTest, PreviewThreadAgainstDragsAndFlips) {
  TestEngine e;
  e.t.SetMappingType(mmAnisotropic);
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::thread merge([&] {
    while (!done.load()) {
      e.t.SnapViewPoints();
      const TStdTransformPoints s = e.t.snapViewPoints();
      // Every frame the main thread makes is 200 x 100 (moved or mirrored).
      if (std::fabs(std::fabs(s[1].x - s[0].x) - 200) > 0.01f) torn.fetch_add(1);
      int32_t mu, mv;
      (void)e.t.calcTransformInfo(mu, mv);
    }
  });
  for (int i = 0; i < 1000; ++i) {
    // Pressed inside the frame, away from every handle, so that each drag is
    // a move: a fixed point would meet an edge or the turning zone as the
    // frame travels, and scale or turn it on the main thread itself.
    const sFPos c = e.At(mtCenter);
    e.Drag(sFPos{c.x - 40, c.y + 20}, float(i % 7) + 0.5f, 0);
    e.t.dragEnd();
    e.t.flipHorizontal();
  }
  done.store(true);
  merge.join();
  EXPECT_EQ(torn.load(), 0);
}

}  // namespace
}  // namespace select_transform_test
