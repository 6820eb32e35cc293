// What the tool window's document views (navigator, loupe, information,
// layer, mask, ruler, brush and nib list buttons) reach outside their own
// state: the bound document window, the tool window and main window around
// them, and the views' controls. The tool window implements them over its
// controls and the document window (TDrawWindowDocViews); the tests with
// fakes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "main/brush/toolModel.h"
#include "main/docwindow/mergeThread.h"
#include "main/raster/geomRecords.h"
#include "main/raster/layerMode.h"
#include "main/rulers/rulerPers.h"

class TMTC;
class TPaper;
class TNavigatorView;
class TLoupeView;

// Who asks a navigator change: the tool window itself, the bound document
// window, the navigator's preview, the zoom or rotation value model, the
// grabber control, or anyone else.
enum class TDocViewSender : uint8_t { Other, ToolWindow, Window, Preview, ZoomModel, RotationModel, Grabber };

// The bound document window.
class IDocViewsWindow {
 public:
  virtual ~IDocViewsWindow() = default;

  // ---- The document and the window's state
  // The document; nullptr while the window has none.
  [[nodiscard]] virtual const TPaper* document() const = 0;
  // The document exists and is ready (loaded and shown).
  [[nodiscard]] virtual bool documentReady() const = 0;
  // The window plays an event record.
  [[nodiscard]] virtual bool isEventPlaying() const = 0;
  [[nodiscard]] virtual bool canChangeView() const = 0;
  // canAcceptEditCmd with netOK false, playOK false, needPause true,
  // ACheckStroking true.
  [[nodiscard]] virtual bool acceptsEditCmd() = 0;
  [[nodiscard]] virtual bool isTransforming() const = 0;
  [[nodiscard]] virtual bool isTextEditing() const = 0;
  // Loading or saving a file.
  [[nodiscard]] virtual bool isLoadingOrSaving() const = 0;
  // The window's handle is being destroyed.
  [[nodiscard]] virtual bool isDestroying() const { return false; }
  virtual void SetModified() = 0;
  // A pending object move committed.
  virtual void dragMoveObjectExecute() = 0;

  // ---- The view
  [[nodiscard]] virtual sSize clientSize() const = 0;
  [[nodiscard]] virtual sSize paperSize() const = 0;
  [[nodiscard]] virtual TPoint viewCenterPaperPos() const = 0;
  // The zoom factor (1 = 100 %).
  [[nodiscard]] virtual double zoom() const = 0;
  [[nodiscard]] virtual Single viewRad() const = 0;
  [[nodiscard]] virtual bool viewFlipHorizontal() const = 0;
  // The window is in its rotate state (stRotate).
  [[nodiscard]] virtual bool inRotateState() const = 0;
  virtual void SetDisplayCenter(Single x, Single y) = 0;
  // AScale in 1/36000 (36000 = 100 %), alt false, the view updated.
  virtual void ChangeZoom(int32_t AScale) = 0;
  virtual void dispatchRotate(Single ADegrees, bool AFirst) = 0;
  virtual void dispatchReverse(bool AFirst) = 0;
  virtual void ZoomReset(bool AAlt) = 0;
  virtual void MoveToCenter() = 0;
  // alt false, zin true, the view updated.
  virtual void ZoomAuto() = 0;
  virtual void BeginRotate() = 0;
  virtual void EndRotate() = 0;
  virtual void BeginZoom() = 0;
  virtual void EndZoom() = 0;
  virtual void Repaint() = 0;
  // The whole view rendered again with its ants.
  virtual void RefreshWholeView() = 0;
  // The whole view resampled from the merged image as it is.
  virtual void BltPaperViewWhole() = 0;
  // The cursor in client coordinates; the brush outline drawn or erased.
  [[nodiscard]] virtual TPoint cursorClientPos() const = 0;
  virtual void DrawBrushGhost(int32_t x, int32_t y, bool AErase) = 0;
  virtual void EraseBrushGhost() = 0;
  [[nodiscard]] virtual bool canvasColorVisible() const = 0;
  [[nodiscard]] virtual bool checkBoardVisible() const = 0;
  // The document's display image (nullptr without one).
  [[nodiscard]] virtual const TMTC* displayImage() const = 0;
  // The document's navigator picture: exists; resized (false on failure);
  // rendered; read.
  [[nodiscard]] virtual bool hasPreviewImage() const = 0;
  [[nodiscard]] virtual bool ResizePreviewImage(int32_t AWidth, int32_t AHeight) = 0;
  virtual void MakePreviewImage() = 0;
  [[nodiscard]] virtual const TMTC* previewImage() const = 0;
  // Controls and event procedures re-evaluated (UpdateControls,
  // updateEventProcs with false).
  virtual void UpdateControlsAndProcs() = 0;

  // ---- Merge thread
  virtual void SetMergeMode(TThreadUpdateMode AMode) = 0;
  virtual void StopMergeThread() = 0;
  // A pass over the document's last update rectangle.
  virtual void StartMergeThreadOnLastUpdate() = 0;

  // ---- Layers
  [[nodiscard]] virtual int32_t activeLayer() const = 0;
  [[nodiscard]] virtual TLayerMode activeLayerMode() const = 0;
  [[nodiscard]] virtual uint8_t activeLayerOpacity() const = 0;
  // eLayerType: 0 raster, 1 text, 2 and 3 a layer set's ends.
  [[nodiscard]] virtual int32_t activeLayerType() const = 0;
  [[nodiscard]] virtual bool selectedMultipleLayers() const = 0;
  [[nodiscard]] virtual bool selectedLayersProtected() const = 0;
  [[nodiscard]] virtual bool selectedLayersClipped() const = 0;
  [[nodiscard]] virtual bool canLayerDelete() const = 0;
  // Recorded.
  virtual bool EventLayerMode(int32_t AIndex, TLayerMode AMode) = 0;
  // The active layer's mode set directly, not recorded.
  virtual void SetActiveLayerModeDirect(TLayerMode AMode) = 0;
  virtual void UpdateBlendPreview(TLayerMode AMode) = 0;
  virtual void BackupOpacity() = 0;
  virtual void RestoreOpacity() = 0;
  // The selected layers, not recorded; true when something changed.
  virtual bool ChangeLayersOpacity(uint8_t AOpacity) = 0;
  // Directly, not recorded.
  virtual void SetLayerTrans(int32_t AIndex, uint8_t AOpacity) = 0;
  virtual bool doSelectedLayersOpacity(uint8_t AOpacity, bool AUndo) = 0;
  virtual bool doLayerOpacity(int32_t AIndex, uint8_t AOpacity, bool AUndo) = 0;
  virtual bool createLayer() = 0;
  virtual bool doLayersetCreate() = 0;

  // ---- Masks
  [[nodiscard]] virtual int32_t maskCount() const = 0;
  // The marching ants of the whole view made again.
  virtual void UpdateAntsWhole() = 0;

  // ---- Rulers
  [[nodiscard]] virtual int32_t rulerCount() const = 0;
  // -1 without an active ruler.
  [[nodiscard]] virtual int32_t activeRulerIndex() const = 0;
  // 0 parallel, 1 to 3 perspective, others radiant and circles.
  [[nodiscard]] virtual int32_t activeRulerKind() const = 0;
  [[nodiscard]] virtual bool activeRulerVisible() const = 0;
  // The window's snap flag and ruler snapping both on.
  [[nodiscard]] virtual bool rulerSnapOn() const = 0;
  virtual bool eventRulerActivate(int32_t AIndex, bool AVisible) = 0;
  virtual void RebuildRulerImage() = 0;
  // The active perspective ruler's snap state for a plane, and all three
  // set (TPerspectiveData.setSnapMode); false without such a ruler.
  [[nodiscard]] virtual bool perspectiveSnap(TPersSnapState APlane) const = 0;
  virtual bool setPerspectiveSnap(bool AFloor, bool AWall1, bool AWall2) = 0;
  virtual bool changeSnapRuler() = 0;

  // ---- Colour under the cursor
  [[nodiscard]] virtual bool canPickupColor(TPoint APaper) const = 0;
  // From the merged image, bytes blue, green, red, alpha from the lowest.
  [[nodiscard]] virtual uint32_t pickUpColor(TPoint APaper) const = 0;
  // FPaperCursorPos.
  [[nodiscard]] virtual sFPos paperCursorPos() const = 0;
};

// The tool window and the main window around the views.
class IDocViewsHost {
 public:
  virtual ~IDocViewsHost() = default;
  // Preferences.
  [[nodiscard]] virtual bool UseGrabCtrl() const = 0;
  [[nodiscard]] virtual bool BrushGhost() const = 0;
  [[nodiscard]] virtual int32_t LoupeStroking() const = 0;
  [[nodiscard]] virtual bool altHeld() const = 0;
  // The tool window's play mode (FIsPlay) and its switch (Part of the
  // playback panel).
  [[nodiscard]] virtual bool isPlay() const = 0;
  virtual void SetPlayMode(bool AOn) = 0;
  // The brush pushed into the stroke state and the document.
  virtual void DispatchPaintParam() = 0;
  [[nodiscard]] virtual bool psOptionUpdate() const = 0;
  [[nodiscard]] virtual TToolDetail toolMode() const = 0;
  [[nodiscard]] virtual TToolSubKind toolSubMode() const = 0;
  // FToolMode and FToolSubMode written (ruler editing in and out).
  virtual void SetToolModes(TToolDetail AMode, TToolSubKind ASub) = 0;
  // The ruler-edit button's down state. The tool state owns it (the ruler
  // tool's button, which the tool change and the ruler-edit key release and
  // toggle); the views read and write it only here.
  [[nodiscard]] virtual bool rulerEditDown() const = 0;
  virtual void SetRulerEditDown(bool ADown) = 0;
  virtual void UpdateOptionView(bool ARebuild) = 0;
  // The working copy's effective radius.
  [[nodiscard]] virtual Single brushEffectiveRadius() const = 0;
  // Runs a main-window action by name ("ActLyrNew", "actRlrParallel"); true
  // when it ran.
  virtual bool ExecuteAction(std::string_view AAction) = 0;
  // The question with Yes, No and Cancel; 6 Yes, 7 No, 2 Cancel.
  [[nodiscard]] virtual int32_t ConfirmYesNoCancel(std::string_view AText) = 0;
};

// What the views show; the controls take each whole when it changes.
struct SNavigatorViewState {
  bool Enabled = false;
  bool FlipDown = false;
};

struct SInfomationViewState {
  std::string PosX, PosY;
  std::string ColR, ColG, ColB;
  std::string SelX, SelY, SelW, SelH;
  std::string OptCaption1, OptCaption2, OptValue1, OptValue2;
  bool ColorValid = false;
  uint32_t Color = 0;  // bytes blue, green, red, alpha from the lowest
};

struct SLayerViewState {
  bool ViewEnabled = false;
  TBlendMode BlendMode = bmStandard;
  int32_t LayerType = 0;  // eLayerType of the active layer
  int32_t OpacityPercent = 100;
  bool ProtectDown = false;
  bool ClipDown = false;
  bool BlendEnabled = false;
  bool OpacityEnabled = false;
  bool ProtectEnabled = false;
  bool ClipEnabled = false;
  bool NewEnabled = false;
  bool DeleteEnabled = false;
  bool ListEnabled = false;
  bool ListIgnoresMouse = false;
};

struct SMaskViewState {
  bool NewEnabled = false;
  bool DeleteEnabled = false;
  bool ListEnabled = false;
  bool ListIgnoresMouse = false;
};

// The ruler buttons by name.
enum TRulerButton : uint8_t {
  rbEdit,
  rbSnap,
  rbDisplay,
  rbFloor,
  rbWall1,
  rbWall2,
  rbNew,
  rbDelete,
};
inline constexpr int32_t kRulerButtonCount = 8;

struct SRulerViewState {
  bool ListEnabled = false;
  bool ListIgnoresMouse = false;
  int32_t PreviewIndex = -1;
  bool UseSelectPreview = false;
  bool Enabled[kRulerButtonCount] = {};
  bool Down[kRulerButtonCount] = {};
};

struct SPenListViewState {
  bool Enabled = false;
  bool NewEnabled = false;
  bool DeleteEnabled = false;
};

// A preset list (brushes, nibs) as its buttons use it.
class IDocViewsPresetList {
 public:
  virtual ~IDocViewsPresetList() = default;
  [[nodiscard]] virtual bool canCreateItem() const = 0;
  [[nodiscard]] virtual int32_t selectedIndex() const = 0;
  [[nodiscard]] virtual bool canDeleteItem(int32_t AIndex) const = 0;
  // The nib list: it shows a selection preview (FUseSelectPreview); it
  // edits a working copy (FUseAlias).
  [[nodiscard]] virtual bool useSelectPreview() const { return true; }
  [[nodiscard]] virtual bool useAlias() const { return true; }
  // A copy of the current item becomes a new item.
  virtual bool CreateItem() = 0;
  virtual bool DeleteItem(int32_t AIndex) = 0;
  // The nib list: a new nib copied from the selected brush's nib, turned
  // into the new density-map kind when AConvert.
  virtual bool CreateItemFromSelectedBrush(bool /*AConvert*/) { return false; }
};

// The document lists of the views.
enum class TDocViewsList : uint8_t { Layer, Mask, Ruler };

// The views' controls.
class IDocViewsControls {
 public:
  virtual ~IDocViewsControls() = default;

  // ---- Navigator
  [[nodiscard]] virtual TNavigatorView& Preview() = 0;
  virtual void ShowNavigator(const SNavigatorViewState& AState) = 0;
  // NumDispScale (percent) and NumDispRot (degrees) written without their
  // change events.
  virtual void SetZoomValue(double APercent) = 0;
  virtual void SetRotationValue(double ADegrees) = 0;
  // The nib gauge of the current option layout takes the zoom factor.
  virtual void SetNibGaugeScale(Single AFactor) = 0;
  // The brush outline's size in view pixels.
  virtual void SetGhostSize(int32_t ASize) = 0;

  // ---- Grabber control
  [[nodiscard]] virtual bool grabberVisible() const = 0;
  [[nodiscard]] virtual sSize grabberSize() const = 0;
  // Hidden and taken off its parent.
  virtual void HideGrabber() = 0;
  // Parented to the window at (x, y) in its client area, shown or hidden.
  virtual void PlaceGrabber(IDocViewsWindow& AWindow, int32_t x, int32_t y, bool AVisible) = 0;
  virtual void MoveGrabber(int32_t x, int32_t y) = 0;
  [[nodiscard]] virtual Single grabberScale() const = 0;
  virtual void SetGrabberScale(Single AValue) = 0;
  // Degrees.
  [[nodiscard]] virtual Single grabberRotation() const = 0;
  virtual void SetGrabberRotation(Single ADegrees) = 0;
  virtual void SetGrabberMirror(bool AMirror) = 0;

  // ---- Loupe
  [[nodiscard]] virtual TLoupeView& Loupe() = 0;

  // ---- Information, layer, mask, ruler and preset lists
  virtual void ShowInfomation(const SInfomationViewState& AState) = 0;
  // Written with the controls' change events detached: nothing is applied.
  virtual void ShowLayerView(const SLayerViewState& AState) = 0;
  // The layer, mask and ruler lists attached to the window's document
  // (nullptr: detached from any).
  virtual void AttachDocumentLists(IDocViewsWindow* AWindow) = 0;
  virtual void ShowMaskView(const SMaskViewState& AState) = 0;
  // Down[rbEdit] is the tool state's ruler-edit button as it is now.
  virtual void ShowRulerView(const SRulerViewState& AState) = 0;
  // The list's items laid out again for the document's current layers,
  // masks or rulers (its display position updated), nothing else.
  virtual void RelayoutList(TDocViewsList AList) = 0;
  // The ruler list's selected index (-1: none).
  [[nodiscard]] virtual int32_t rulerListSelectedIndex() const = 0;
  // The menu of new rulers below the new button: (action, caption) pairs,
  // an empty action being a separator.
  virtual void PopupRulerNew(const std::vector<std::pair<std::string, std::string>>& AItems) = 0;
  [[nodiscard]] virtual IDocViewsPresetList& BrushList() = 0;
  [[nodiscard]] virtual IDocViewsPresetList& NibList() = 0;
  // The brush list shows paint level pl2.
  [[nodiscard]] virtual bool brushListIsPl2() const = 0;
  virtual void ShowPenMtdView(const SPenListViewState& AState) = 0;
  virtual void ShowPenNibView(const SPenListViewState& AState) = 0;
};
