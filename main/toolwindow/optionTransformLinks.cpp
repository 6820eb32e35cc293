/*
 * Forwards each transform-panel interface call to the real engine, document and window. The window
 * link owns one document link, which it rebinds to the window's current paper on every Document
 * call. The document link likewise owns one engine link, which it rebinds to the paper's running
 * transformer on every FreeTransformer call. A pointer handed out earlier therefore follows
 * whatever was bound last. Calls that rebuild the view first have the running engine snapshot its
 * view points. Everything else is a one-line forward.
 */
#include "main/toolwindow/optionTransformLinks.h"

#include "main/docwindow/drawWindow.h"
#include "main/paper/Paper.h"
#include "main/transform/selectTransform.h"

sFPos TSelectTransformLink::Anchor() const { return FEngine->getMarkerPoints(mtAnchor); }

void TSelectTransformLink::changeTransformParam(eTransformCommand ACommand, Single AU, Single AV,
                                                Single AAngle) {
  FEngine->changeTransformParam(ACommand, AU, AV, AAngle);
}

void TSelectTransformLink::saveTransStartPoints() { FEngine->saveTransStartPoints(); }
// These setters write the engine's fields directly rather than calling a method on it. Together
// they set where the next numeric scale or rotation is measured from.
void TSelectTransformLink::SetScaleW(Single AValue) { FEngine->FScaleW = AValue; }
void TSelectTransformLink::SetScaleH(Single AValue) { FEngine->FScaleH = AValue; }
void TSelectTransformLink::SetLastOptAngle(Single ARadians) { FEngine->FLastOptAngle = ARadians; }
void TSelectTransformLink::SetForceScaleProportionally(bool AValue) {
  FEngine->FForceScaleProportionally = AValue;
}
Single TSelectTransformLink::DistortionH() const { return FEngine->DistortionH(); }
Single TSelectTransformLink::DistortionV() const { return FEngine->DistortionV(); }

IOptionTransformEngine* TPaperTransformLink::FreeTransformer() {
  TSelectTransform* engine = FPaper->FreeTransformer();
  // With no transform running, this returns null without rebinding, so the engine link keeps
  // pointing at the previous engine; callers must test for null before using it.
  if (engine == nullptr) return nullptr;
  FEngine.Bind(*engine);
  return &FEngine;
}

sSize TPaperTransformLink::PaperSize() const { return FPaper->PaperSize(); }

bool TPaperTransformLink::doTransform(eTransformCommand ACommand, Single AX, Single AY,
                                      Single AAngle) {
  return FPaper->doTransform(ACommand, AX, AY, AAngle);
}

sRect TPaperTransformLink::LastUpdateRect() const { return FPaper->LastUpdateRect(); }
TRulerData* TPaperTransformLink::getActiveRulerData() const { return FPaper->getActiveRulerData(); }

bool TPaperTransformLink::eventPersRot(int32_t AIndex, Single AAngle, bool ARecord) {
  return FPaper->eventPersRot(AIndex, AAngle, ARecord);
}
bool TPaperTransformLink::eventParallelRulerEdit(int32_t AIndex, Single AAngle, bool ARecord) {
  return FPaper->eventParallelRulerEdit(AIndex, AAngle, ARecord);
}
bool TPaperTransformLink::eventParallelChangeSnapWay(int32_t AIndex, uint8_t ASnapWay,
                                                     bool ARecord) {
  return FPaper->eventParallelChangeSnapWay(AIndex, ASnapWay, ARecord);
}
bool TPaperTransformLink::eventCircleRulerEditOpt(int32_t AIndex, Single AAngle,
                                                  const sFSize& ARadius, bool ARecord) {
  return FPaper->eventCircleRulerEditOpt(AIndex, AAngle, ARadius, ARecord);
}
bool TPaperTransformLink::eventRulerChangeDens(int32_t AIndex, uint8_t ADens, bool ARecord) {
  return FPaper->eventRulerChangeDens(AIndex, ADens, ARecord);
}

IOptionTransformDocument* TDrawWindowTransformLink::Document() {
  TPaper* paper = FWindow.paper();
  // Without a paper this returns null and leaves the document link bound to the last paper, the
  // same pattern as FreeTransformer.
  if (paper == nullptr) return nullptr;
  FDocument.Bind(*paper);
  return &FDocument;
}

void TDrawWindowTransformLink::SnapViewPoints() {
  // Does nothing without a paper or a running transformer, so view refreshes outside a transform
  // simply skip the snapshot.
  if (TPaper* paper = FWindow.paper(); paper != nullptr) {
    if (TSelectTransform* engine = paper->FreeTransformer(); engine != nullptr)
      engine->SnapViewPoints();
  }
}

void TDrawWindowTransformLink::UpdatePaperView() {
  // The snapshot comes before the rebuild, so the rebuilt view and the frame drawn over it use the
  // same points; Repaint then shows the result.
  SnapViewPoints();
  FWindow.UpdatePaperView(nullptr, true);
  FWindow.Repaint();
}

void TDrawWindowTransformLink::StartMergeThread(const sRect& APaperRect, bool AUpdateList,
                                                bool AForce) {
  // Merges started from the panel also snapshot first, for the same reason as UpdatePaperView.
  SnapViewPoints();
  FWindow.StartMergeThread(APaperRect, AUpdateList, AForce);
}

void TDrawWindowTransformLink::transformEnd(bool AApply) { FWindow.transformEnd(AApply); }
void TDrawWindowTransformLink::setPerspectiveRatio(uint32_t ARatio) {
  FWindow.setPerspectiveRatio(ARatio);
}
void TDrawWindowTransformLink::TransformFlipLR() { FWindow.TransformFlipLR(); }
void TDrawWindowTransformLink::TransformFlipTB() { FWindow.TransformFlipTB(); }
void TDrawWindowTransformLink::changeTransformParamStart() { FWindow.changeTransformParamStart(); }
void TDrawWindowTransformLink::changeTransformParamEnd() { FWindow.changeTransformParamEnd(); }
void TDrawWindowTransformLink::setIsRulerEditing(bool AEditing) {
  FWindow.setIsRulerEditing(AEditing);
}
// The interface's makeRulerImage maps onto the window's RebuildRulerImage.
void TDrawWindowTransformLink::makeRulerImage() { FWindow.RebuildRulerImage(); }
void TDrawWindowTransformLink::BltPaperView() { FWindow.BltPaperView(nullptr); }
void TDrawWindowTransformLink::Repaint() { FWindow.Repaint(); }
