// Perspective rulers for the tests: the three initial constructions, and a
// walk over every handle position of a copy.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/rulers/rulerPers.h"

namespace perstest {

inline constexpr sRect kPaper{{{0, 0, 1000, 800}}};

inline std::unique_ptr<TPerspectiveData> MakePers(TRulerType kind, const sRect& paper = kPaper) {
  auto r = std::make_unique<TPerspectiveData>(false);
  if (kind == typeRulerPersOne) r->initOnePointParam(paper);
  if (kind == typeRulerPersTwo) r->initTwoPointParam(paper);
  if (kind == typeRulerPersThree) r->initThreePointParam(paper);
  return r;
}

inline const char* KindName(TRulerType kind) {
  return kind == typeRulerPersOne ? "one" : kind == typeRulerPersTwo ? "two" : "three";
}

inline constexpr TRulerType kKinds[] = {typeRulerPersOne, typeRulerPersTwo, typeRulerPersThree};

// The positions an edit moves with the construction: the eye-level point,
// every vanishing point and guide handle, the corners, the height handles
// and the width handle (rotation, horizon and ground handles are placed on
// the screen).
struct NamedPos {
  std::string name;
  sFPos pos;
};

inline std::vector<NamedPos> Positions(const SPersLineData& eye, const TArrayVanishingPoint& vps,
                                       const SPersGridData& g, bool withEye = true) {
  std::vector<NamedPos> out;
  if (withEye) out.push_back({"eye", eye.movePoint.pos});
  for (int32_t i = 0; i < vps.size(); ++i) {
    const std::string n = "vp" + std::to_string(i);
    out.push_back({n, vps[i].vanishingPoint.pos});
    out.push_back({n + ".guide1", vps[i].persLine1.movePoint.pos});
    out.push_back({n + ".guide2", vps[i].persLine2.movePoint.pos});
  }
  out.push_back({"floor1", g.floorPoint1.pos});
  out.push_back({"floor2", g.floorPoint2.pos});
  out.push_back({"floor3", g.floorPoint3.pos});
  out.push_back({"floor4", g.floorPoint4.pos});
  out.push_back({"height1", g.heightPoint1.pos});
  out.push_back({"height2", g.heightPoint2.pos});
  out.push_back({"width", g.widthPoint.pos});
  return out;
}

inline std::vector<NamedPos> StoredPositions(const TPerspectiveData& r) {
  return Positions(r.FEyeLevel, r.FVanishingPoints, r.FGridPoint);
}

inline void ExpectNear(const std::vector<NamedPos>& got, const std::vector<NamedPos>& want,
                       float tolerance, sFPos shift = {0, 0}) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(got[i].name);
    EXPECT_NEAR(got[i].pos.x, want[i].pos.x + shift.x, tolerance);
    EXPECT_NEAR(got[i].pos.y, want[i].pos.y + shift.y, tolerance);
  }
}

}  // namespace perstest

namespace perstest {

// The screen copy at 100 % without rotation: view pixels are paper pixels.
inline void IdentityView(TPerspectiveData& r) {
  r.FViewEyeLevel.movePoint.pos = r.FEyeLevel.movePoint.pos;
  for (int32_t i = 0; i < r.VanishingCount(); ++i) {
    SVanishingPoint& v = r.FViewVanishings[i];
    const SVanishingPoint& s = r.FVanishingPoints[i];
    v.vanishingPoint.pos = s.vanishingPoint.pos;
    v.persLine1.movePoint.pos = s.persLine1.movePoint.pos;
    v.persLine2.movePoint.pos = s.persLine2.movePoint.pos;
  }
  const SPersGridData& g = r.FGridPoint;
  SPersGridData& v = r.FViewGridPoint;
  v.floorPoint1.pos = g.floorPoint1.pos;
  v.floorPoint2.pos = g.floorPoint2.pos;
  v.floorPoint3.pos = g.floorPoint3.pos;
  v.floorPoint4.pos = g.floorPoint4.pos;
  v.heightPoint1.pos = g.heightPoint1.pos;
  v.heightPoint2.pos = g.heightPoint2.pos;
  v.widthPoint.pos = g.widthPoint.pos;
  r.initViewData(false);
  r.setPaperToViewAngle(false);
}

}  // namespace perstest
