#include <gtest/gtest.h>

#include <cmath>

#include "tests/transform/selectTransformTestEngine.h"

namespace select_transform_commands_test {
namespace {

using namespace selection_test;

struct DragCase {
  const char* name;
  eTransformMode mode;
  eMarkerType marker;
  eCommandShiftType shift;
  eTransformCommand command;
  float dx, dy;         // the movement in frame axes, whole pixels
  sFPos tl, tr, br, bl;  // the frame after the step, in frame axes
};

// Every movement is fed 0.4 px further from zero, so that the truncation to
// whole pixels gives (dx, dy) also after a turn into frame axes and back.
const DragCase kCases[] = {
    {"corner scale moves its edges' neighbours", tmScale, mtTopLeft, csNone, tcScale, 10, 5,
     {30, 15}, {220, 15}, {220, 110}, {30, 110}},
    {"edge scale loses the sideways part", tmScale, mtTop, csNone, tcScale, 7, 4,
     {20, 14}, {220, 14}, {220, 110}, {20, 110}},
    // (10, 2) projected onto the diagonal: (8.8, 4.4).
    {"proportional corner slides on the diagonal", tmScale, mtTopLeft, csShift,
     tcScaleProportionally, 10, 2, {28, 14}, {220, 14}, {220, 110}, {28, 110}},
    {"perspective pulls the neighbour the other way", tmPerspective, mtTopLeft, csNone,
     tcPerspective, 6, 2, {26, 10}, {214, 10}, {220, 110}, {20, 110}},
    {"distort anchor mirrors the opposite edge", tmDistort, mtRight, csAlt, tcDistortAnchor, 10,
     4, {10, 6}, {230, 14}, {230, 114}, {10, 106}},
    {"corner skew slides along its longer edge", tmSkew, mtTopLeft, csNone, tcSkew, 10, 3,
     {30, 10}, {220, 10}, {220, 110}, {20, 110}},
    {"edge skew slides along itself", tmSkew, mtTop, csNone, tcSkew, 9, 3, {29, 10}, {229, 10},
     {220, 110}, {20, 110}},
    {"distort symmetry moves the opposite corner back", tmDistort, mtTopLeft, csAlt,
     tcDistortSymmetry, 5, 3, {25, 13}, {220, 10}, {215, 107}, {20, 110}},
    {"anchor scale of a corner scales about the anchor", tmScale, mtTopLeft, csAlt,
     tcScaleAnchor, 20, 10, {40, 20}, {200, 20}, {200, 100}, {40, 100}},
    {"anchor scale of an edge moves the opposite edge", tmScale, mtBottom, csAlt,
     tcScaleAnchor, 0, 10, {20, 0}, {220, 0}, {220, 120}, {20, 120}},
    {"anchor proportional scale of an edge keeps the opposite", tmScale, mtBottom, csShiftAlt,
     tcScaleAnchorProportionally, 0, 10, {20, 10}, {220, 10}, {220, 120}, {20, 120}},
    {"free distort of a corner", tmFreeTransform, mtTopLeft, csCtrl, tcDistort, 5, -4,
     {25, 6}, {220, 10}, {220, 110}, {20, 110}},
    {"free distort of an edge translates it", tmFreeTransform, mtLeft, csCtrl, tcDistort, -6, 3,
     {14, 13}, {220, 10}, {220, 110}, {14, 113}},
    {"skew anchor moves the dragged edge only", tmSkew, mtTop, csAlt, tcSkewAnchor, 8, 4,
     {20, 14}, {220, 14}, {220, 110}, {20, 110}},
    {"skew symmetry has no geometry", tmSkew, mtTopLeft, csAlt, tcSkewSymmetry, 8, 4, {20, 10},
     {220, 10}, {220, 110}, {20, 110}},
    {"an edge skew across the edge moves nothing", tmPerspective, mtTop, csNone, tcSkew, 0, 6,
     {20, 10}, {220, 10}, {220, 110}, {20, 110}},
};

float Fed(float d) {
  return d >= 0 ? d + 0.4f : d - 0.4f;
}

void RunCase(const DragCase& c, float turn) {
  TestEngine e(c.mode);
  const sFPos centre{120, 60};
  if (turn != 0) e.t.changeTransformParam(tcRotate, 0, 0, turn);
  const sFPos from = e.At(c.marker);
  const sFPos move = Rotated(sFPos{Fed(c.dx), Fed(c.dy)}, sFPos{0, 0}, turn);
  e.Press(from, c.shift);
  ASSERT_EQ(e.t.FTransformCommand, c.command);
  e.To(sFPos{from.x + move.x, from.y + move.y});
  const sFPos want[4] = {c.tl, c.tr, c.br, c.bl};
  const char* names[4] = {"TL", "TR", "BR", "BL"};
  for (int i = 0; i < 4; ++i) {
    // In frame axes the result does not depend on the turn.
    ExpectNear(e.t.transPoints()[i], want[i], 1e-3f, names[i]);
    // The view is the frame turned about the pivot.
    ExpectNear(e.At(eMarkerType(i)), Rotated(want[i], centre, turn), 2e-3f, names[i]);
  }
  // Mid-points and centre follow the corners.
  const sFPos tl = e.At(mtTopLeft), tr = e.At(mtTopRight);
  ExpectNear(e.At(mtTop), sFPos{(tl.x + tr.x) / 2, (tl.y + tr.y) / 2}, 2e-3f, "T");
  // The anchor, on the centre, follows it, except while it is the pivot of
  // the anchor scale.
  if (c.command != tcScaleAnchor) ExpectNear(e.At(mtAnchor), e.At(mtCenter), 2e-3f, "anchor");
}

TEST(SelectTransformCommandsTest, DragCommandsOnAnAxisAlignedFrame) {
  for (const DragCase& c : kCases) {
    SCOPED_TRACE(c.name);
    RunCase(c, 0);
  }
}

TEST(SelectTransformCommandsTest, DragCommandsOnAFrameTurnedBy30Degrees) {
  for (const DragCase& c : kCases) {
    SCOPED_TRACE(c.name);
    RunCase(c, kPi / 6);
  }
}

TEST(SelectTransformCommandsTest, CornerScaleKeepsBothVanishingDirections) {
  TestEngine e(tmScale);
  const sFPos p[4] = {{40, 10}, {200, 20}, {220, 110}, {20, 100}};
  e.t.setTransformPoints(p, 4);
  e.Drag(p[0], 5.2f, 5.2f);
  auto cross = [](sFPos a, sFPos b, sFPos c) {
    return double(b.x - a.x) * (c.y - a.y) - double(b.y - a.y) * (c.x - a.x);
  };
  // Vanishing points of the drag-start frame.
  auto meet = [](sFPos p1, sFPos p2, sFPos q1, sFPos q2) {
    const double d = double(p2.x - p1.x) * (q2.y - q1.y) - double(p2.y - p1.y) * (q2.x - q1.x);
    const double t = (double(q1.x - p1.x) * (q2.y - q1.y) - double(q1.y - p1.y) * (q2.x - q1.x)) / d;
    return sFPos{float(p1.x + t * (p2.x - p1.x)), float(p1.y + t * (p2.y - p1.y))};
  };
  const sFPos vp1 = meet(p[0], p[1], p[2], p[3]);
  const sFPos vp2 = meet(p[1], p[2], p[3], p[0]);
  const sFPos tl = e.At(mtTopLeft), tr = e.At(mtTopRight), br = e.At(mtBottomRight),
              bl = e.At(mtBottomLeft);
  EXPECT_EQ(tl.x, 45);
  EXPECT_EQ(tl.y, 15);
  ExpectNear(br, p[2], 1e-4f, "BR stays");
  // BL on the bottom line to VP1 and on the left line to VP2; TR likewise.
  EXPECT_NEAR(cross(br, vp1, bl) / 1e4, 0, 1e-2);
  EXPECT_NEAR(cross(tl, vp2, bl) / 1e4, 0, 1e-2);
  EXPECT_NEAR(cross(tl, vp1, tr) / 1e4, 0, 1e-2);
  EXPECT_NEAR(cross(br, vp2, tr) / 1e4, 0, 1e-2);
}

// The anchor scale of an edge scales the opposite edge by the ratio of the
// two edges' distances from the anchor; with the anchor on the dragged edge
// that ratio would divide by zero. The opposite edge then stays.
TEST(SelectTransformCommandsTest, AnchorScaleOfTheEdgeHoldingTheAnchor) {
  TestEngine e(tmScale);
  e.t.changeTransformParam(tcAnchor, 120, 110, 0);
  ASSERT_EQ(e.t.markerTypeOnAnchor(), mtBottom);
  // The hit test gives the anchor there; the marker is set as the document
  // could set it.
  e.t.FMarkerTypeNow = mtBottom;
  e.t.SetTransformCommand(csAlt);
  ASSERT_EQ(e.t.FTransformCommand, tcScaleAnchor);
  const sFPos from{125, 112};
  e.t.dragStart(&from);
  e.To(sFPos{125, 122.5f});
  ExpectNear(e.At(mtTopLeft), sFPos{20, 10}, 0, "opposite edge");
  ExpectNear(e.At(mtBottomRight), sFPos{220, 120}, 0, "dragged edge");
}

TEST(SelectTransformCommandsTest, ViewCoordinatesSnapToWholePixelsWithinA256th) {
  struct Case {
    float in, out;
  };
  const Case cases[] = {{99.997f, 100}, {99.99f, 99.99f}, {100.003f, 100}, {-4.998f, -5},
                        {-5.002f, -5},  {-5.01f, -5.01f}, {0.002f, 0}};
  for (const Case& c : cases) {
    TestEngine e;
    const sFPos p[4] = {{c.in, 10}, {220, 10}, {220, 110}, {20, 110}};
    e.t.setTransformPoints(p, 4);
    e.t.changeTransformParam(tcSkew, 0, 0, 0);  // a numeric skew only finishes a step
    EXPECT_EQ(e.At(mtTopLeft).x, c.out) << c.in;
  }
}

TEST(SelectTransformCommandsTest, QuarterTurnAndBackInOneDrag) {
  TestEngine e(tmRotate);
  const sFPos start{400, 60};  // outside the frame: rotation about the centre
  e.Press(start);
  ASSERT_EQ(e.t.FTransformCommand, tcRotate);
  e.To(sFPos{120, 340});
  ExpectNear(e.At(mtTopLeft), sFPos{170, -40}, 1e-3f, "turned");
  e.To(sFPos{399, 60});
  e.To(start);
  ExpectNear(e.At(mtTopLeft), sFPos{20, 10}, 1e-3f, "TL back");
  ExpectNear(e.At(mtBottomRight), sFPos{220, 110}, 1e-3f, "BR back");
  EXPECT_FALSE(e.t.FIsSimpleTrans);
}

TEST(SelectTransformCommandsTest, RotationDragEndsInTheFrameAngle) {
  TestEngine e(tmRotate);
  e.Press(sFPos{400, 60});
  e.To(sFPos{120, 340});
  e.t.dragEnd();
  EXPECT_NEAR(e.t.frameAngle(), kPi / 2, 1e-5f);
  e.t.calcTransformParam();
  // A move after the turn keeps the turned shape.
  e.Drag(sFPos{100, 70}, 10.5f, 0);
  ASSERT_EQ(e.t.FTransformCommand, tcMove);
  ExpectNear(e.At(mtTopLeft), sFPos{180, -40}, 1e-3f, "moved");
  ExpectNear(e.At(mtBottomRight), sFPos{80, 160}, 1e-3f, "moved");
}

}  // namespace
}  // namespace select_transform_commands_test
