/*
 * Copies the document's settings, its active stroke and both pen renderers into the event state
 * records the recorder writes. gatherBasicState reads only the document and cannot fail;
 * gatherPenState needs the active stroke; gatherAllState needs the stroke and both renderers.
 * gatherAllState fills the basic and pen states first, then one engine state per version. For each
 * engine it runs GatherRenderer and then GatherEngineCommon, and the two write separate fields of
 * that engine state.
 */
#include "main/paper/paperStateSource.h"

#include "main/brush/gradeMap5.h"
#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/penShape.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeMngr4.h"
#include "main/brush/strokeMngr5.h"
#include "main/events/eventState.h"
#include "main/paper/Paper.h"

bool TPaperStateSource::gatherBasicState(SEvBasicState& s) const {
  // The record is reset first, so a field not set below keeps its default instead of a value from
  // an earlier call.
  s = SEvBasicState{};
  s.layerBindVersion = paper_.LayerBindVersion();
  s.paperColor.all = paper_.CanvasColor();
  s.paperColorHidden = !paper_.isVisCanvasColor();
  s.bgPatternShown = paper_.isVisBGPattern();
  TPoint p0, p1;
  paper_.getGradationFX(p0, p1);
  s.gradPos0 = {p0.x, p0.y};
  s.gradPos1 = {p1.x, p1.y};
  SGradAttr attr;
  // The attribute record gets its defaults before the document's gradation is read into it.
  InitGradAttr(attr);
  paper_.getGradType(attr);
  s.gradKind = uint8_t(attr.gradType);
  s.gradMap = uint8_t(attr.gradMap);
  s.gradRep = uint8_t(attr.gradRep);
  s.gradRepCnt = uint16_t(attr.gradRepCnt);
  s.activeLayer = paper_.ActiveLayer();
  s.activeMask = paper_.getActiveMaskIndex();
  s.maskEnabled = paper_.isMaskEnable();
  const TStroke* stroke = paper_.getActiveStroke();
  // Without an active stroke the background colour is 0 and both switches are off, and the basic
  // state still succeeds.
  s.bgColor.all = stroke != nullptr ? stroke->m_bgCol : 0;
  s.useTone = stroke != nullptr && stroke->m_bUseTone;
  s.useGrad = stroke != nullptr && stroke->m_bUseGradation;
  return true;
}

bool TPaperStateSource::gatherPenState(SEvPenState& s) const {
  const TStroke* stroke = paper_.getActiveStroke();
  // This check comes before the reset, so a false return leaves s as the caller passed it.
  if (stroke == nullptr) return false;
  s = SEvPenState{};
  s.penIfSize = stroke->m_penIfSize;
  s.penIfTrans = stroke->m_penIfTrans;
  s.penIfEdge = stroke->m_penIfEdge;
  s.drawColor.all = stroke->m_drawColor;
  s.drawMode = uint8_t(stroke->m_drawMode);
  s.opaque = stroke->getOpaque();
  s.size = stroke->m_penWidth;
  s.minSize = stroke->m_penMin;
  s.effect = stroke->m_penEffect;
  s.env = stroke->m_penEnv;
  s.speed = stroke->m_penSpeed;
  s.gamma = stroke->m_penGamma;
  s.spacing = stroke->getPenSpacing();
  s.gradMap = uint8_t(stroke->m_abMap);
  return true;
}

namespace {

// What both engine versions take from outside their renderer.
void GatherEngineCommon(const TStroke& stroke, const CPenShapeObj* nib, const SStrokeParam* param,
                        SEvPenEngineState& s) {
  s.shapeType = nib != nullptr ? uint8_t(nib->shapeType) : 0;
  s.nibHasImage = nib != nullptr && nib->enable && nib->getImage() != nullptr;
  // s.nib is non-null exactly when nibHasImage is set, so a reader of one can rely on the other.
  s.nib = s.nibHasImage ? nib : nullptr;
  s.useGrad = stroke.m_bUseGradation;
  s.useTone = stroke.m_bUseTone;
  if (param != nullptr) {
    s.strokeParam = *param;
  } else {
    // Without a manager the parameters are reset rather than left as the cleared record holds
    // them.
    s.strokeParam.reset();
  }
}

template <class Render>
void GatherRenderer(const Render& render, const SGradeMapParam& map, SEvPenEngineState& s) {
  s.mapParam = map;
  s.fgCol = render.getPenColor().fgCol;
  s.bgCol = render.getPenColor().bgCol;
  s.penParam = render.getPenParam();
  s.penAttr = render.getPenAttr();
  s.renderAttr = render.getRenderAttr();
}

}  // namespace

bool TPaperStateSource::gatherAllState(SEvAllState& s) const {
  const TStroke* stroke = paper_.getActiveStroke();
  const CPenRender* render4 = paper_.getActivePenRender();
  const CPenRender5* render5 = paper_.getActivePenRender5();
  if (stroke == nullptr || render4 == nullptr || render5 == nullptr) return false;
  s = SEvAllState{};
  // Both calls succeed here: gatherBasicState always returns true, and gatherPenState fails only
  // without a stroke, which was ruled out above.
  if (!gatherBasicState(s.basic) || !gatherPenState(s.pen)) return false;
  const CPenShapeObj* nib = paper_.GetActivePenShapeObj();
  // Version 4 takes its density map from the renderer's grade parameters and version 5 from its
  // map object. Both then get the shared stroke and nib fields and their own manager's parameters.
  GatherRenderer(*render4, render4->getGradeParam(), s.pen4);
  GatherEngineCommon(
      *stroke, nib, paper_.StrokeMngr4() != nullptr ? &paper_.StrokeMngr4()->param() : nullptr, s.pen4);
  GatherRenderer(*render5, render5->getMapObj().getParam(), s.pen5);
  GatherEngineCommon(
      *stroke, nib, paper_.StrokeMngr5() != nullptr ? &paper_.StrokeMngr5()->param() : nullptr, s.pen5);
  return true;
}
