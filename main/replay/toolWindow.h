// What the event player hands to the application's tool window while a
// record plays.
#pragma once

class CGradeMapObj;
class CPenShapeObj;
struct SPenRenderAttr;
struct SStrokeParam;

// NOT BUILT YET: the tool window (TToolForm.SetPlayPenMtd) that shows the
// replayed brush: density map, nib, render attributes, stroke parameters and
// the gradation and tone switches; answers false and shows nothing.
[[nodiscard]] bool SetPlayPenMtd(const CGradeMapObj& AGradeMap, const CPenShapeObj* AShape,
                                 const SPenRenderAttr& AAttr, const SStrokeParam& AParam,
                                 bool AUseGrad, bool AUseTone);
