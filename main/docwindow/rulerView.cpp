/*
 * Copies perspective and circle ruler handles between paper and view coordinates, writing only
 * each handle's pos. The view-position functions fill the ruler's view copy from its stored or
 * editing copy. setPersRelativePos goes the other way, writing the turn handles and the horizon
 * and ground levels from the view copy back into the stored copy.
 */
#include "main/docwindow/rulerView.h"

#include <algorithm>

#include "main/docwindow/viewGeometry.h"
#include "main/rulers/circleRuler.h"
#include "main/rulers/rulerPers.h"

namespace rulerView {
namespace {

// The rulers' handles live at level 0: the paper's own pixels.
void ToView(const TViewGeometry& AGeom, const SControlPoint& AFrom, SControlPoint& ATo) {
  ATo.pos = AGeom.PaperPos2ViewPos(AFrom.pos, 0);
}

void ToPaper(const TViewGeometry& AGeom, const SControlPoint& AFrom, SControlPoint& ATo) {
  ATo.pos = AGeom.ViewPos2PaperPos(AFrom.pos, 0);
}

void LineToView(const TViewGeometry& AGeom, const SPersLineData& AFrom, SPersLineData& ATo) {
  ToView(AGeom, AFrom.movePoint, ATo.movePoint);
  ToView(AGeom, AFrom.rotPoint1, ATo.rotPoint1);
  ToView(AGeom, AFrom.rotPoint2, ATo.rotPoint2);
}

void RotHandlesToPaper(const TViewGeometry& AGeom, const SPersLineData& AFrom, SPersLineData& ATo) {
  ToPaper(AGeom, AFrom.rotPoint1, ATo.rotPoint1);
  ToPaper(AGeom, AFrom.rotPoint2, ATo.rotPoint2);
}

}  // namespace
}  // namespace rulerView

// Positions only: the view copy's hover flags belong to the hover test.
void setPersViewPos(const TViewGeometry& AGeom, TPerspectiveData& ARuler, bool AIsEditing) {
  using namespace rulerView;
  // AIsEditing picks the FTmp copies, so a drag in progress shows its uncommitted handles;
  // otherwise the stored copy is shown.
  const SPersLineData& eye = AIsEditing ? ARuler.FTmpEyeLevel : ARuler.FEyeLevel;
  const TArrayVanishingPoint& vps = AIsEditing ? ARuler.FTmpVanishings : ARuler.FVanishingPoints;
  const SPersGridData& g = AIsEditing ? ARuler.FTmpGridPoint : ARuler.FGridPoint;

  LineToView(AGeom, eye, ARuler.FViewEyeLevel);
  TArrayVanishingPoint& view = ARuler.FViewVanishings;
  // The view array is given the source's length first, so the loop's index stays inside it; two
  // vanishing points leave two view entries.
  if (view.size() != vps.size()) view.setLength(vps.size());
  for (int32_t i = 0; i < vps.size(); ++i) {
    ToView(AGeom, vps[i].vanishingPoint, view[i].vanishingPoint);
    LineToView(AGeom, vps[i].persLine1, view[i].persLine1);
    LineToView(AGeom, vps[i].persLine2, view[i].persLine2);
  }
  SPersGridData& v = ARuler.FViewGridPoint;
  ToView(AGeom, g.floorPoint1, v.floorPoint1);
  ToView(AGeom, g.floorPoint2, v.floorPoint2);
  ToView(AGeom, g.floorPoint3, v.floorPoint3);
  ToView(AGeom, g.floorPoint4, v.floorPoint4);
  ToView(AGeom, g.heightPoint1, v.heightPoint1);
  ToView(AGeom, g.heightPoint2, v.heightPoint2);
  ToView(AGeom, g.widthPoint, v.widthPoint);
  ToView(AGeom, g.horizonLevel, v.horizonLevel);
  ToView(AGeom, g.groundLevel, v.groundLevel);
}

// Into the stored copy: a drag's corrections read the relative handles there,
// and the editing copy is made from it when the drag begins.
void setPersRelativePos(const TViewGeometry& AGeom, TPerspectiveData& ARuler) {
  using namespace rulerView;
  RotHandlesToPaper(AGeom, ARuler.FViewEyeLevel, ARuler.FEyeLevel);
  // Only indices that both arrays have are written: with 3 view entries and 2 stored points, n is
  // 2 and the third view entry is skipped.
  const int32_t n = std::min(ARuler.FViewVanishings.size(), ARuler.FVanishingPoints.size());
  for (int32_t i = 0; i < n; ++i) {
    RotHandlesToPaper(AGeom, ARuler.FViewVanishings[i].persLine1,
                      ARuler.FVanishingPoints[i].persLine1);
    RotHandlesToPaper(AGeom, ARuler.FViewVanishings[i].persLine2,
                      ARuler.FVanishingPoints[i].persLine2);
  }
  // Of the grid, only the horizon and ground levels go back; the floor, height and width points
  // stay as stored.
  ToPaper(AGeom, ARuler.FViewGridPoint.horizonLevel, ARuler.FGridPoint.horizonLevel);
  ToPaper(AGeom, ARuler.FViewGridPoint.groundLevel, ARuler.FGridPoint.groundLevel);
}

void setCircleRulerViewPos(const TViewGeometry& AGeom, TCircleRulerData& ARuler, bool AIsEditing) {
  using namespace rulerView;
  SCircleRulerData& v = ARuler.FViewRulerData;
  // The whole record is copied first, so fields other than the five handles match the source; the
  // loop then converts those handles in place.
  v = AIsEditing ? ARuler.FTmpRulerData : ARuler.FRulerData;
  for (SControlPoint* p : {&v.ctrlCenter, &v.ctrlTop, &v.ctrlBottom, &v.ctrlRight, &v.ctrlLeft})
    ToView(AGeom, *p, *p);
}
