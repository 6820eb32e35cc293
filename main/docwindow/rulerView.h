// The view copies of the perspective and circle rulers: their points in
// view pixels at the view's current zoom, turn and mirror, for drawing and
// for hit tests; and the way back for the perspective ruler's relative
// control points, so that a drag works in paper pixels.
#pragma once

class TViewGeometry;
class TPerspectiveData;
class TCircleRulerData;

// The eye level's three points, every point of every vanishing point and the
// nine grid points of the editing copy (AIsEditing) or the stored data,
// converted from paper to view pixels into the view copy.
void setPersViewPos(const TViewGeometry& AGeom, TPerspectiveData& ARuler, bool AIsEditing);
// The relative control points the ruler computed in view pixels (eye level,
// the four guide points of each vanishing point, grid) converted back to
// paper pixels into the ruler's stored copy, where a drag's corrections read
// them and from which the drag's editing copy is made.
void setPersRelativePos(const TViewGeometry& AGeom, TPerspectiveData& ARuler);
// The editing copy (AIsEditing) or the stored data copied into the view copy
// with its five handles (centre, top, bottom, right, left) in view pixels.
void setCircleRulerViewPos(const TViewGeometry& AGeom, TCircleRulerData& ARuler, bool AIsEditing);
