/*
 * TDrawWindowDocViews implements IDocViewsWindow, the tool window's document views' view of a
 * document window, by forwarding each call to the wrapped draw window FWindow or to its paper,
 * View(), Input() or Merge(). Queries that go through the paper return a fixed default when there
 * is no paper: -1, 0, an empty size, LM_STD, opacity 255, ltRaster or false. The display and
 * navigator images are only reached once documentReady holds, so a half-loaded document yields
 * nullptr or a failed resize instead of an image.
 */
#include "main/toolwindow/documentViewsWindow.h"

#include "main/docwindow/drawWindow.h"
#include "main/docwindow/windowInput.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/rulers/rulerData.h"

namespace {
// The four arguments of canAcceptEditCmd in acceptsEditCmd, in its parameter order: network and
// playback not accepted, a pause needed, a stroke in progress checked.
constexpr bool kNetOK = false;
constexpr bool kPlayOK = false;
constexpr bool kNeedPause = true;
constexpr bool kCheckStroking = true;

// Null for a null paper; otherwise whatever getLayerData gives for the active index, which callers
// still test for null.
const CLayerData* ActiveLayerData(const TPaper* APaper) {
  return APaper != nullptr ? APaper->getLayerData(APaper->ActiveLayer()) : nullptr;
}
}  // namespace

const TPaper* TDrawWindowDocViews::document() const { return FWindow.paper(); }
// Both a paper and its Ready flag are needed; displayImage, hasPreviewImage, ResizePreviewImage,
// MakePreviewImage and previewImage all gate on this.
bool TDrawWindowDocViews::documentReady() const {
  return FWindow.paper() != nullptr && FWindow.paper()->Ready();
}
bool TDrawWindowDocViews::isEventPlaying() const { return FWindow.isEventPlaying(); }
bool TDrawWindowDocViews::canChangeView() const { return FWindow.canChangeView(); }
bool TDrawWindowDocViews::acceptsEditCmd() {
  return FWindow.canAcceptEditCmd(kNetOK, kPlayOK, kNeedPause, kCheckStroking);
}
bool TDrawWindowDocViews::isTransforming() const { return FWindow.isTransforming(); }
bool TDrawWindowDocViews::isTextEditing() const { return FWindow.isTextEditing(); }
bool TDrawWindowDocViews::isLoadingOrSaving() const { return FWindow.isSavingOrLoading(); }
// The result of setModified is dropped; the interface's SetModified returns nothing.
void TDrawWindowDocViews::SetModified() { (void)FWindow.setModified(true); }
void TDrawWindowDocViews::dragMoveObjectExecute() { FWindow.dragMoveObjectExecute(); }

sSize TDrawWindowDocViews::clientSize() const { return FWindow.viewportSize(); }
// Without a paper the size is {0, 0}.
sSize TDrawWindowDocViews::paperSize() const {
  return FWindow.paper() != nullptr ? FWindow.paper()->PaperSize() : sSize{0, 0};
}
TPoint TDrawWindowDocViews::viewCenterPaperPos() const {
  return FWindow.View().Geometry().GetViewCenterPaperPos();
}
double TDrawWindowDocViews::zoom() const { return FWindow.zoom(); }
Single TDrawWindowDocViews::viewRad() const { return FWindow.viewRad(); }
bool TDrawWindowDocViews::viewFlipHorizontal() const { return FWindow.viewFlipHorizontal(); }
bool TDrawWindowDocViews::inRotateState() const {
  return FWindow.DrawWindowState().has(stRotate);
}
// The centre goes through the input object, not the view.
void TDrawWindowDocViews::SetDisplayCenter(Single x, Single y) {
  FWindow.Input().SetDisplayCenter(x, y);
}
// AScale is in 1/36000 units, so 36000 is 100 % and 18000 is 50 %; false is the alt flag and the
// trailing true has the view updated.
void TDrawWindowDocViews::ChangeZoom(int32_t AScale) {
  FWindow.View().ChangeZoom(AScale, false, nullptr, true);
}
void TDrawWindowDocViews::dispatchRotate(Single ADegrees, bool AFirst) {
  FWindow.Input().dispatchRotate(ADegrees, AFirst);
}
void TDrawWindowDocViews::dispatchReverse(bool AFirst) { FWindow.Input().dispatchReverse(AFirst); }
void TDrawWindowDocViews::ZoomReset(bool AAlt) { FWindow.View().ZoomReset(AAlt); }
void TDrawWindowDocViews::MoveToCenter() { FWindow.View().MoveToCenter(); }
// ZoomAuto's result is dropped; the arguments are alt false, nullptr, zin true and update true.
void TDrawWindowDocViews::ZoomAuto() { (void)FWindow.View().ZoomAuto(false, nullptr, true, true); }
void TDrawWindowDocViews::BeginRotate() { FWindow.BeginRotate(); }
void TDrawWindowDocViews::EndRotate() { FWindow.EndRotate(); }
void TDrawWindowDocViews::BeginZoom() { FWindow.View().BeginZoom(); }
void TDrawWindowDocViews::EndZoom() { FWindow.View().EndZoom(); }
void TDrawWindowDocViews::Repaint() { FWindow.Repaint(); }
// A null rectangle means the whole view, rendered again; BltPaperViewWhole below only resamples
// what the merged image already holds.
void TDrawWindowDocViews::RefreshWholeView() { FWindow.View().UpdatePaperView(nullptr, true); }
void TDrawWindowDocViews::BltPaperViewWhole() { FWindow.View().BltPaperView(nullptr); }
TPoint TDrawWindowDocViews::cursorClientPos() const { return FWindow.cursorPos(); }
void TDrawWindowDocViews::DrawBrushGhost(int32_t x, int32_t y, bool AErase) {
  FWindow.View().DrawBrushGhost(x, y, AErase);
}
void TDrawWindowDocViews::EraseBrushGhost() { FWindow.View().EraseBrushGhost(); }
bool TDrawWindowDocViews::canvasColorVisible() const {
  return FWindow.paper() != nullptr && FWindow.paper()->isVisCanvasColor();
}
bool TDrawWindowDocViews::checkBoardVisible() const {
  return FWindow.paper() != nullptr && FWindow.paper()->isVisBGPattern();
}
// The paper's VRAM image, or nullptr until the document is ready.
const TMTC* TDrawWindowDocViews::displayImage() const {
  return documentReady() ? &FWindow.paper()->GetVRAM() : nullptr;
}
bool TDrawWindowDocViews::hasPreviewImage() const { return documentReady(); }
// False while the document is not ready; otherwise the result of the preview's own Resize.
bool TDrawWindowDocViews::ResizePreviewImage(int32_t AWidth, int32_t AHeight) {
  if (!documentReady()) return false;
  return FWindow.paper()->Preview().Resize(AWidth, AHeight);
}
// Renders over the preview's current width and height, so a resize made first is what sets the
// rendered area.
void TDrawWindowDocViews::MakePreviewImage() {
  if (!documentReady()) return;
  TMTC& preview = FWindow.paper()->Preview();
  FWindow.paper()->makePreviewImage(sBox{{{0, 0, preview.Width(), preview.Height()}}});
}
const TMTC* TDrawWindowDocViews::previewImage() const {
  return documentReady() ? &FWindow.paper()->Preview() : nullptr;
}
// The controls are updated for the cursor position as it is now, then the event procedures are
// re-evaluated with false.
void TDrawWindowDocViews::UpdateControlsAndProcs() {
  FWindow.UpdateControls(FWindow.cursorPos());
  FWindow.Input().updateEventProcs(false);
}

// A window without a merge object ignores the mode change; StopMergeThread behaves the same way.
void TDrawWindowDocViews::SetMergeMode(TThreadUpdateMode AMode) {
  if (TWindowMerge* merge = FWindow.Merge()) merge->SetThreadUpdateMode(AMode);
}
void TDrawWindowDocViews::StopMergeThread() {
  if (TWindowMerge* merge = FWindow.Merge()) merge->StopMergeThread();
}
// The pass covers the paper's last update rectangle; without a paper nothing starts.
void TDrawWindowDocViews::StartMergeThreadOnLastUpdate() {
  if (FWindow.paper() != nullptr) FWindow.StartMergeThread(FWindow.paper()->LastUpdateRect(), false, false);
}

// -1 means no paper.
int32_t TDrawWindowDocViews::activeLayer() const {
  return FWindow.paper() != nullptr ? FWindow.paper()->ActiveLayer() : -1;
}
// Without an active layer these three return LM_STD, 255 and ltRaster; 255 shows as 100 % because
// 255 * 100 / 255 + 0.5 = 100.5 truncates to 100.
TLayerMode TDrawWindowDocViews::activeLayerMode() const {
  const CLayerData* layer = ActiveLayerData(FWindow.paper());
  return layer != nullptr ? layer->Mode() : LM_STD;
}
uint8_t TDrawWindowDocViews::activeLayerOpacity() const {
  const CLayerData* layer = ActiveLayerData(FWindow.paper());
  return layer != nullptr ? layer->Opacity() : 255;
}
int32_t TDrawWindowDocViews::activeLayerType() const {
  const CLayerData* layer = ActiveLayerData(FWindow.paper());
  return layer != nullptr ? int32_t(layer->LayerType()) : int32_t(ltRaster);
}
bool TDrawWindowDocViews::selectedMultipleLayers() const { return FWindow.SelectedMultipleLayers(); }
bool TDrawWindowDocViews::selectedLayersProtected() const {
  return FWindow.SelectedLayersIsProtectedMask();
}
bool TDrawWindowDocViews::selectedLayersClipped() const { return FWindow.SelectedLayersIsClipped(); }
bool TDrawWindowDocViews::canLayerDelete() const {
  return FWindow.paper() != nullptr && FWindow.paper()->CanLayerDelete();
}
// The trailing true makes the mode change a recorded operation; false without a paper.
bool TDrawWindowDocViews::EventLayerMode(int32_t AIndex, TLayerMode AMode) {
  return FWindow.paper() != nullptr && FWindow.paper()->EventLayerMode(AIndex, AMode, true);
}
// Writes the mode straight into the layer object, with nothing recorded.
void TDrawWindowDocViews::SetActiveLayerModeDirect(TLayerMode AMode) {
  if (FWindow.paper() == nullptr) return;
  if (CLayerData* layer = FWindow.paper()->getLayerData(FWindow.paper()->ActiveLayer()))
    layer->SetMode(AMode);
}
void TDrawWindowDocViews::UpdateBlendPreview(TLayerMode AMode) {
  FWindow.View().UpdateBlendPreview(AMode);
}
void TDrawWindowDocViews::BackupOpacity() { FWindow.BackupOpacity(); }
void TDrawWindowDocViews::RestoreOpacity() { FWindow.RestoreOpacity(); }
// False without a paper; otherwise the paper's answer to whether any selected layer changed.
bool TDrawWindowDocViews::ChangeLayersOpacity(uint8_t AOpacity) {
  return FWindow.paper() != nullptr && FWindow.paper()->ChangeLayersOpacity(AOpacity, false);
}
// The paper's result is discarded.
void TDrawWindowDocViews::SetLayerTrans(int32_t AIndex, uint8_t AOpacity) {
  if (FWindow.paper() != nullptr) (void)FWindow.paper()->SetLayerTrans(AIndex, AOpacity);
}
bool TDrawWindowDocViews::doSelectedLayersOpacity(uint8_t AOpacity, bool AUndo) {
  return FWindow.doSelectedLayersOpacity(AOpacity, AUndo);
}
bool TDrawWindowDocViews::doLayerOpacity(int32_t AIndex, uint8_t AOpacity, bool AUndo) {
  return FWindow.doLayerOpacity(AIndex, AOpacity, AUndo);
}
// A new layer always starts in LM_STD mode.
bool TDrawWindowDocViews::createLayer() { return FWindow.createLayer(LM_STD); }
bool TDrawWindowDocViews::doLayersetCreate() { return FWindow.doLayersetCreate(false); }

int32_t TDrawWindowDocViews::maskCount() const {
  return FWindow.paper() != nullptr ? FWindow.paper()->getMaskCount() : 0;
}
void TDrawWindowDocViews::UpdateAntsWhole() { FWindow.View().UpdateAnts(nullptr); }

int32_t TDrawWindowDocViews::rulerCount() const {
  return FWindow.paper() != nullptr ? FWindow.paper()->getRulerCount() : 0;
}
// -1 also when the paper has an index but no active ruler data, so the index is only trusted
// alongside the data.
int32_t TDrawWindowDocViews::activeRulerIndex() const {
  return FWindow.paper() != nullptr && FWindow.paper()->getActiveRulerData() != nullptr
             ? FWindow.paper()->getActiveRulerIndex()
             : -1;
}
// With no active ruler this returns 0, the same value as a parallel ruler, so callers need
// activeRulerIndex to tell the two apart.
int32_t TDrawWindowDocViews::activeRulerKind() const {
  const TRulerData* ruler =
      FWindow.paper() != nullptr ? FWindow.paper()->getActiveRulerData() : nullptr;
  return ruler != nullptr ? int32_t(ruler->FRulerType) : 0;
}
bool TDrawWindowDocViews::activeRulerVisible() const {
  const TRulerData* ruler =
      FWindow.paper() != nullptr ? FWindow.paper()->getActiveRulerData() : nullptr;
  return ruler != nullptr && ruler->FVisible;
}
// Both the input's snap flag and its ruler snapping must be on.
bool TDrawWindowDocViews::rulerSnapOn() const {
  return FWindow.Input().bSnap && FWindow.Input().isSnapRuler();
}
// true records the activation; false without a paper.
bool TDrawWindowDocViews::eventRulerActivate(int32_t AIndex, bool AVisible) {
  return FWindow.paper() != nullptr && FWindow.paper()->eventRulerActivate(AIndex, AVisible, true);
}
void TDrawWindowDocViews::RebuildRulerImage() { FWindow.RebuildRulerImage(); }
// A non-perspective active ruler fails the dynamic_cast and reads as false, as does having no
// ruler; otherwise the plane's bit is tested in FSnapState.
bool TDrawWindowDocViews::perspectiveSnap(TPersSnapState APlane) const {
  const auto* ruler = dynamic_cast<const TPerspectiveData*>(
      FWindow.paper() != nullptr ? FWindow.paper()->getActiveRulerData() : nullptr);
  return ruler != nullptr && (ruler->FSnapState & PersSnapBit(APlane)) != 0;
}
// All three planes are set in one setSnapMode call; false only when there is no perspective ruler
// to set.
bool TDrawWindowDocViews::setPerspectiveSnap(bool AFloor, bool AWall1, bool AWall2) {
  auto* ruler = dynamic_cast<TPerspectiveData*>(
      FWindow.paper() != nullptr ? FWindow.paper()->getActiveRulerData() : nullptr);
  if (ruler == nullptr) return false;
  ruler->setSnapMode(AFloor, AWall1, AWall2);
  return true;
}
// Always reports true; the toggle's own outcome is not checked.
bool TDrawWindowDocViews::changeSnapRuler() {
  FWindow.Input().changeSnapRuler();
  return true;
}

bool TDrawWindowDocViews::canPickupColor(TPoint APaper) const {
  return FWindow.Input().canPickupColor(APaper);
}
// The colour is read from the merged image (CPS_MERGEDIMAGE), not from the active layer.
uint32_t TDrawWindowDocViews::pickUpColor(TPoint APaper) const {
  return FWindow.Input().pickUpColor(APaper, CPS_MERGEDIMAGE);
}
// Reads the input's FPaperCursorPos field directly.
sFPos TDrawWindowDocViews::paperCursorPos() const { return FWindow.Input().FPaperCursorPos; }
