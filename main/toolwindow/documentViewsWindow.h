// The document views' window interface over a real document window.
#pragma once

#include "main/toolwindow/documentViewsHost.h"

class TDrawWindow;

// Adapts one TDrawWindow to IDocViewsWindow, so code that holds only the interface can query and
// drive the window's document, view, layers, masks, rulers and colour pick-up. The forward
// declaration above is enough because the class stores only a reference.
class TDrawWindowDocViews : public IDocViewsWindow {
 public:
  // explicit stops a TDrawWindow from silently converting into an adapter. The reference is bound
  // once and can't be reseated, so the window has to outlive this object.
  explicit TDrawWindowDocViews(TDrawWindow& AWindow) : FWindow(AWindow) {}
  // Gives a non-const window even from a const adapter, because a const member function doesn't
  // make a reference member const.
  [[nodiscard]] TDrawWindow& window() const { return FWindow; }

  [[nodiscard]] const TPaper* document() const override;
  [[nodiscard]] bool documentReady() const override;
  [[nodiscard]] bool isEventPlaying() const override;
  [[nodiscard]] bool canChangeView() const override;
  // acceptsEditCmd is the only query in this block that isn't const, so it can't be called through
  // a const adapter.
  [[nodiscard]] bool acceptsEditCmd() override;
  [[nodiscard]] bool isTransforming() const override;
  [[nodiscard]] bool isTextEditing() const override;
  [[nodiscard]] bool isLoadingOrSaving() const override;
  void SetModified() override;
  void dragMoveObjectExecute() override;

  [[nodiscard]] sSize clientSize() const override;
  [[nodiscard]] sSize paperSize() const override;
  [[nodiscard]] TPoint viewCenterPaperPos() const override;
  [[nodiscard]] double zoom() const override;
  [[nodiscard]] Single viewRad() const override;
  [[nodiscard]] bool viewFlipHorizontal() const override;
  [[nodiscard]] bool inRotateState() const override;
  void SetDisplayCenter(Single x, Single y) override;
  void ChangeZoom(int32_t AScale) override;
  void dispatchRotate(Single ADegrees, bool AFirst) override;
  void dispatchReverse(bool AFirst) override;
  void ZoomReset(bool AAlt) override;
  void MoveToCenter() override;
  void ZoomAuto() override;
  void BeginRotate() override;
  void EndRotate() override;
  void BeginZoom() override;
  void EndZoom() override;
  void Repaint() override;
  void RefreshWholeView() override;
  void BltPaperViewWhole() override;
  [[nodiscard]] TPoint cursorClientPos() const override;
  void DrawBrushGhost(int32_t x, int32_t y, bool AErase) override;
  void EraseBrushGhost() override;
  [[nodiscard]] bool canvasColorVisible() const override;
  [[nodiscard]] bool checkBoardVisible() const override;
  [[nodiscard]] const TMTC* displayImage() const override;
  [[nodiscard]] bool hasPreviewImage() const override;
  // [[nodiscard]] makes ignoring the resize result a compiler warning, so a failed resize can't go
  // unnoticed.
  [[nodiscard]] bool ResizePreviewImage(int32_t AWidth, int32_t AHeight) override;
  void MakePreviewImage() override;
  [[nodiscard]] const TMTC* previewImage() const override;
  void UpdateControlsAndProcs() override;

  void SetMergeMode(TThreadUpdateMode AMode) override;
  void StopMergeThread() override;
  void StartMergeThreadOnLastUpdate() override;

  [[nodiscard]] int32_t activeLayer() const override;
  [[nodiscard]] TLayerMode activeLayerMode() const override;
  [[nodiscard]] uint8_t activeLayerOpacity() const override;
  [[nodiscard]] int32_t activeLayerType() const override;
  [[nodiscard]] bool selectedMultipleLayers() const override;
  [[nodiscard]] bool selectedLayersProtected() const override;
  [[nodiscard]] bool selectedLayersClipped() const override;
  [[nodiscard]] bool canLayerDelete() const override;
  bool EventLayerMode(int32_t AIndex, TLayerMode AMode) override;
  void SetActiveLayerModeDirect(TLayerMode AMode) override;
  void UpdateBlendPreview(TLayerMode AMode) override;
  void BackupOpacity() override;
  void RestoreOpacity() override;
  bool ChangeLayersOpacity(uint8_t AOpacity) override;
  void SetLayerTrans(int32_t AIndex, uint8_t AOpacity) override;
  // Unlike the queries, these bool results aren't [[nodiscard]], so a caller can drop them without
  // a warning.
  bool doSelectedLayersOpacity(uint8_t AOpacity, bool AUndo) override;
  bool doLayerOpacity(int32_t AIndex, uint8_t AOpacity, bool AUndo) override;
  bool createLayer() override;
  bool doLayersetCreate() override;

  [[nodiscard]] int32_t maskCount() const override;
  void UpdateAntsWhole() override;

  [[nodiscard]] int32_t rulerCount() const override;
  [[nodiscard]] int32_t activeRulerIndex() const override;
  [[nodiscard]] int32_t activeRulerKind() const override;
  [[nodiscard]] bool activeRulerVisible() const override;
  [[nodiscard]] bool rulerSnapOn() const override;
  bool eventRulerActivate(int32_t AIndex, bool AVisible) override;
  void RebuildRulerImage() override;
  // Reads one plane per call, while setPerspectiveSnap below sets the floor and both walls in one
  // call.
  [[nodiscard]] bool perspectiveSnap(TPersSnapState APlane) const override;
  bool setPerspectiveSnap(bool AFloor, bool AWall1, bool AWall2) override;
  // The window's ruler snapping switched (TWindowInput::changeSnapRuler);
  // true.
  bool changeSnapRuler() override;

  [[nodiscard]] bool canPickupColor(TPoint APaper) const override;
  [[nodiscard]] uint32_t pickUpColor(TPoint APaper) const override;
  [[nodiscard]] sFPos paperCursorPos() const override;

 private:
  // The reference member makes the class's copy assignment implicitly deleted, while copy
  // construction still gives a second adapter over the same window.
  TDrawWindow& FWindow;
};
