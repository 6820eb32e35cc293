/*
 * Fills the recorder's basic-state snapshot by reading the document's fields and getters directly.
 * The record is reset first, so nothing from a previous call survives.
 */
#include "main/document/paperStateSource.h"

#include "main/brush/stroke.h"
#include "main/document/Paper.h"
#include "main/events/eventState.h"

bool TPaperStateSource::gatherBasicState(SEvBasicState& s) const {
  s = SEvBasicState{};
  s.layerBindVersion = paper_.FLayerBindVersion;
  s.paperColor.all = paper_.m_canvascolor;
  s.paperColorHidden = !paper_.bVisCanvasCol;
  s.bgPatternShown = paper_.bVisBGPat;
  TPoint p0, p1;
  paper_.getGradationFX(p0, p1);
  s.gradPos0 = {p0.x, p0.y};
  s.gradPos1 = {p1.x, p1.y};
  SGradAttr attr;
  // The gradation record is initialised before getGradType fills it. Its fields are then narrowed
  // to the recorder's byte and 16-bit widths.
  InitGradAttr(attr);
  paper_.getGradType(attr);
  s.gradKind = uint8_t(attr.gradType);
  s.gradMap = uint8_t(attr.gradMap);
  s.gradRep = uint8_t(attr.gradRep);
  s.gradRepCnt = uint16_t(attr.gradRepCnt);
  s.activeLayer = paper_.ActiveLayer();
  s.activeMask = paper_.getActiveMaskIndex();
  s.maskEnabled = paper_.bEnbMask;
  const TStroke* stroke = paper_.getActiveStroke();
  s.bgColor.all = stroke != nullptr ? stroke->m_bgCol : 0;
  s.useTone = stroke != nullptr && stroke->m_bUseTone;
  s.useGrad = stroke != nullptr && stroke->m_bUseGradation;
  return true;
}
