// The option view of the tool window: which option frame (or, for the paint
// tools with the classic layout, which classic controls) shows the current
// tool's settings, the view's size while it is held fixed, the switch
// between the two layouts, and what the tool window does with every value a
// frame reports: brush values go into the working copy of the current brush
// and are pushed, the other tools' values go into the preferences or to the
// document window.
//
// The frames and the classic controls are window code; they are reached
// through IOptionViewPanel and report their changes here by control
// identity (TOptionSender), the values read back through the frame's
// IOptionFrameValues. The tool's state (variant, pointer mode, update
// guards) is the tool change's, reached through IOptionViewTool.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "main/brush/gradation.h"
#include "main/brush/paintParam.h"
#include "main/brush/toolModel.h"
#include "main/raster/geomRecords.h"
#include "main/toolwindow/optionSenders.h"
#include "main/toolwindow/paintDispatch.h"
#include "main/toolwindow/paletteState.h"

class CAppProfile;
class TRulerData;

// ---- The frames and the view's sizes

// The eleven option frames.
enum class TOptionFrame : uint8_t {
  Brush,
  FillFigure,
  SeedFill,
  Select,
  LayerMove,
  FreeTransform,
  Gradation,
  Grabber,
  Eyedropper,
  Ruler,
  Event,
  None,  // the pointer mode shows no frame
};
inline constexpr int32_t kOptionFrameCount = 11;

// The frame a pointer mode shows. The ruler frame is further subject to an
// active ruler. None for the text, trim and zoom modes and for a value that
// names no pointer mode.
[[nodiscard]] TOptionFrame OptionFrameOfSubKind(TToolSubKind ASubKind);
[[nodiscard]] bool IsFreeTransformSubKind(TToolSubKind ASubKind);
// A variant with a paint mode: tdPencil5 .. tdDodge3 except tdSeedEraser.
[[nodiscard]] bool IsPaintTool(TToolDetail ADetail);

// The view while the free-transform frame shows, and the classic layout's
// view while events play; both held fixed.
inline constexpr sSize kOptionViewTransformSize{210, 340};
inline constexpr sSize kOptionViewPlaySize{260, 420};
// The free view's smallest size.
inline constexpr sSize kOptionViewMinSize{210, 162};

// The view's size with its constraints; a maximum of 0 is no maximum.
struct TOptionViewBounds {
  sSize Size{0, 0};
  sSize MinSize{0, 0};
  sSize MaxSize{0, 0};
};

// The resource caption of the view while a free transform runs.
inline constexpr std::string_view kFreeTransformCaption = "自由変形";

// ---- The classic layout's rules

// The classic controls as groups: a group's label, edit and unit label are
// shown together.
enum class TClassicGroup : uint8_t {
  ToolDens,     // EdtOptDens with its glyph label and "%"
  SmoothLevel,  // its label and EdtSmoothLevel
  ToolName,     // EdtToolName
  ToolNew,      // FBtnToolNew
  ToolDel,      // FBtnToolDel
  ToolAA,       // FBtnToolAA
  Transform,    // datum X and Y, width and height with the fix button, rotation
  TransformApply,
  TransformCancel,
  // Enabling only: the 16 tool buttons, both twin colour cells, the gradient
  // and tone check lists, the colour picker with its kind buttons and colour
  // edits, the swatch buttons, and the layer, mask, ruler, event, swatch,
  // brush-list and nib-list views.
  ToolWindowControls,
  PenMtd,    // FDrpPenMtd
  SubMode,   // FDrpSubMode
  PresDens,  // FBtnPresDens
  ToolSave,  // FBtnToolSave
  AirMap,    // FDrpAirMap
  NibGauge,  // FAspRot (redrawn when shown)
  PrsGamma,  // FPrsGam
  Space,     // label, edit and unit
  Effect1,   // label and edit
  Effect2,
  Effect3,
  RadiusLabel,  // the radius label and its unit label
  NibRadius,    // EdtNibRadius
  NibShpScl,    // EdtNibShpScl
  MinRadius,    // label, edit and unit
  PresSize,     // FBtnPresSize
  // The gradient, seed-fill, move, aspect-lock, centre and grabber-size
  // controls: never shown in this layout.
  OtherPages,
};
inline constexpr int32_t kClassicGroupCount = 27;

struct TClassicGroupState {
  bool Visible = false;
  bool Enabled = true;
};

// What the classic layout depends on.
struct TClassicLayoutInput {
  bool FreeTransform = false;    // T: the document window has a free transform
  bool TextEditor = false;       // E: the document has a text editor open
  TPaintParamTypes Support = 0;  // the working copy's FSupportParams
  TPaintAirMapType SupportAirMaps = pamtNo;
  bool ShapeImage = false;     // a bitmap nib (FUseShapeImage)
  bool Level5 = false;         // the variant's paint mode is of level 5
  bool CanAddItem = false;     // the brush list can take another item
  bool CanDeleteItem = false;  // its selected item can be deleted
  bool DrawToolAutoSave = false;
  int32_t ViewWidth = 0;
};

struct TClassicLayout {
  std::array<TClassicGroupState, kClassicGroupCount> Controls{};
  // The radius unit label: "%" for a bitmap nib, else "px".
  std::string_view RadiusUnit = "px";
  // Anchored top-right: the opacity edit and the anti-alias button.
  sBox ToolDensBox{0, 0, 0, 0};
  sBox ToolAABox{0, 0, 0, 0};

  [[nodiscard]] const TClassicGroupState& operator[](TClassicGroup AControl) const {
    return Controls[size_t(AControl)];
  }
  [[nodiscard]] TClassicGroupState& operator[](TClassicGroup AControl) {
    return Controls[size_t(AControl)];
  }
};

[[nodiscard]] TClassicLayout ClassicOptionLayout(const TClassicLayoutInput& AInput);

// ---- What the option view reaches

// The tool change's state: the variant, the pointer mode, the guards.
class IOptionViewTool {
 public:
  [[nodiscard]] virtual TToolDetail ToolMode() const = 0;
  [[nodiscard]] virtual TToolSubKind ToolSubMode() const = 0;
  // Stores the pointer mode and nothing else.
  virtual void SetToolSubMode(TToolSubKind ASubKind) = 0;
  [[nodiscard]] virtual TPaletteStatus& PalStat() = 0;
  // FIsPlay: events are being played in the active document.
  [[nodiscard]] virtual bool IsPlay() const = 0;
  [[nodiscard]] virtual bool UseOldOptionView() const = 0;
  virtual void SetUseOldOptionView(bool AUseOld) = 0;
  // The last tool of the pen end in use.
  [[nodiscard]] virtual TToolKind CurrentLastTool() const = 0;
  // Re-applies the variant (allowed while psChangeOptionView is held).
  virtual void ChangeToolMode(TToolDetail ADetail) = 0;

 protected:
  ~IOptionViewTool() = default;
};

// The attached document window.
class IOptionViewWindow {
 public:
  [[nodiscard]] virtual bool isFreeTransform() const = 0;
  // TPaper.FHasCustomTextEditor of its document.
  [[nodiscard]] virtual bool HasCustomTextEditor() const = 0;
  // TDrawWindow.m_eventPlaying.
  [[nodiscard]] virtual bool EventPlaying() const = 0;
  // The document's active ruler; nullptr for none.
  [[nodiscard]] virtual TRulerData* ActiveRuler() const = 0;
  [[nodiscard]] virtual sSize ClientSize() const = 0;
  virtual void UpdateControls() = 0;
  virtual void dragMoveObjectExecute() = 0;

 protected:
  ~IOptionViewWindow() = default;
};

// The option view with its frames and classic controls.
class IOptionViewPanel {
 public:
  // ---- The view
  [[nodiscard]] virtual sSize ViewSize() const = 0;
  // Applies size and constraints; the view re-lays itself out.
  virtual void SetViewBounds(const TOptionViewBounds& ABounds) = 0;
  virtual void SetCaption(std::string_view ACaption) = 0;
  // PopOption as the view's pop-up menu, or none.
  virtual void SetOptionPopup(bool AOn) = 0;

  // ---- The frames
  virtual void ShowFrame(TOptionFrame AFrame, bool AVisible) = 0;
  [[nodiscard]] virtual bool FrameVisible(TOptionFrame AFrame) const = 0;
  // What a frame shows; nullptr when the frame does not exist.
  [[nodiscard]] virtual const IOptionFrameValues* FrameValues(TOptionFrame AFrame) const = 0;
  // TFrameOptBrushUtil.initView.
  virtual void InitBrushFrame(TPaintMode AMode, TToolSubKind ASubKind, TPaintParam& AParam) = 0;
  virtual void InitGradationFrame(const SGradAttr& AAttr, bool AAllowed) = 0;
  virtual void InitFillFigureFrame(TToolSubKind ASubKind) = 0;
  virtual void InitSeedFillFrame(TToolSubKind ASubKind) = 0;
  virtual void InitSelectFrame(TToolSubKind ASubKind) = 0;
  virtual void InitRulerFrame(TRulerData& ARuler, bool AUseEditData) = 0;
  virtual void InitEyedropperFrame(bool APickupWhileDragging) = 0;
  virtual void InitGrabberFrame(int32_t ASizeIndex, bool ADoubleClick) = 0;
  // The brush frame: setParam, changeBrushMaxRadius, the image frame's
  // setShapeImage, setToolName.
  virtual void SetBrushFrameParam(TPaintParam& AParam) = 0;
  virtual void ChangeBrushMaxRadius(TPaintParam& AParam) = 0;
  virtual void SetBrushFrameShapeImage(TPaintParam& AParam, bool AUpdatePreview) = 0;
  virtual void SetBrushFrameToolName(const std::u16string& AName) = 0;
  // The brush value frame is rearranging itself (FChangeDisplay).
  [[nodiscard]] virtual bool BrushFrameChangeDisplay() const = 0;
  // The brush value frame's maximum- and minimum-radius values.
  virtual void SetBrushFrameRadius(Single ARadius, Single AMinimum) = 0;
  // setToolDens of the brush, fill-figure, seed-fill or gradation frame.
  virtual void SetFrameToolDens(TOptionFrame AFrame, int32_t APercent) = 0;
  // The execute button of the selection or layer-move frame.
  virtual void SetExecuteEnabled(TOptionFrame AFrame, bool AEnabled) = 0;

  // ---- The classic controls
  // Every classic option control shown or hidden.
  virtual void ShowClassicControls(bool AVisible) = 0;
  virtual void ApplyClassicLayout(const TClassicLayout& ALayout) = 0;
  virtual void SetClassicGroupVisible(TClassicGroup AControl, bool AVisible) = 0;
  // The classic brush controls loaded from the working copy: nib-scale
  // range, gauge, density map, value models, buttons, name; the brush list
  // re-laid out and the outline size recomputed.
  virtual void LoadClassicBrushControls() = 0;
  // The classic opacity value model NumToolDens.
  virtual void SetClassicToolDensity(int32_t APercent) = 0;
  // The density-map drop-down's flat and lift, in percent.
  [[nodiscard]] virtual Single ClassicAirMapFlat() const = 0;
  virtual void SetClassicAirMapFlat(Single APercent) = 0;
  [[nodiscard]] virtual Single ClassicAirMapAdd() const = 0;
  virtual void SetClassicAirMapAdd(Single APercent) = 0;
  // While events play: the progress and the play button's glyph copied
  // from the classic controls to the event frame, or back.
  virtual void CopyPlaybackToFrame() = 0;
  virtual void CopyPlaybackToClassic() = 0;

 protected:
  ~IOptionViewPanel() = default;
};

// The rest of the tool window and the brush push.
class IOptionViewHost {
 public:
  // nullptr while no document window is attached.
  [[nodiscard]] virtual IOptionViewWindow* Window() = 0;
  virtual void DispatchPaintParam() = 0;
  virtual void DispatchOpaque(Single AOpacity) = 0;
  // The brush outline size recomputed.
  virtual void UpdateGhostSize() = 0;
  // The brush list: can it take another item, can its selected item go.
  [[nodiscard]] virtual bool CanAddBrush() const = 0;
  [[nodiscard]] virtual bool CanDeleteBrush() const = 0;
  // The working gradient's attributes.
  [[nodiscard]] virtual SGradAttr LoadAliasAttributes() const = 0;
  virtual void StoreAliasAttributes(const SGradAttr& AAttr) = 0;
  // CGradMngr.isUsingSpecialGrad.
  [[nodiscard]] virtual bool IsUsingSpecialGrad() const = 0;
  // The view grabber control: whether it exists, TGrabberControl.changeSize
  // (whether the size changed), its size, and moving it in the document
  // window's client area.
  [[nodiscard]] virtual bool HasGrabberControl() const = 0;
  virtual bool ChangeGrabberSize(int32_t AIndex) = 0;
  [[nodiscard]] virtual sSize GrabberControlSize() const = 0;
  virtual void MoveGrabberControl(TPoint APos) = 0;

 protected:
  ~IOptionViewHost() = default;
};

// ---- The option view

class TOptionViewState {
 public:
  TOptionViewState(CAppProfile& AProfile, IOptionViewTool& ATool, IOptionViewPanel& APanel,
                   IOptionViewHost& AHost, IBrushWorkingCopy& AWorking);
  TOptionViewState(const TOptionViewState&) = delete;
  TOptionViewState& operator=(const TOptionViewState&) = delete;

  // ---- Rebuilding the view
  // Rebuilds the view for the current tool; nothing while events play or
  // while the view, the tool, the brush or the brush list is being updated,
  // and nothing more than that check without ARedraw.
  void UpdateOptionView(bool ARedraw);
  // The frame layout: the frame of the current pointer mode shown and filled.
  void UpdateQR55OptionView();
  // The classic smoothing row only for a paint tool of level 5.
  void UpdateQR5OptionView();
  // Shows either the frames or the classic controls and fills the shown set;
  // nothing when the shown sets stay as they are.
  void SwitchOptionLayout(bool AUseOld);
  // The preferences dialog changed the layout.
  void setUseOldOptionView(bool AUseOld);
  void SetOptionViewSize(int32_t AWidth, int32_t AHeight, bool AFixed);
  // Holds the view at AFixed (psChangeOptionViewSize); the free size is saved
  // only when the view is not held yet, and given back by the next rebuild
  // for a tool that needs no fixed size.
  void HoldViewSize(sSize AFixed);

  // ---- Frame reports
  void OptionFrameValueChange(TOptionSender ASender);
  // From the brush dispatch while the frames are in use: the working copy's
  // own change event (FDrpPenMtd) is the brush drop-down's; any other
  // classic control is no control of the frames.
  void OptionFrameValueChange(TBrushControl ASender);
  void FillFigureFrameChange(TOptionSender ASender);
  void SelectFrameChange(TOptionSender ASender);
  void LayerMoveFrameChange(TOptionSender ASender);
  void SeedFillFrameChange(TOptionSender ASender);
  void GrabberFrameChange(TOptionSender ASender);
  void EyedropperFrameChange(TOptionSender ASender);
  void GradationFrameChange(TOptionSender ASender);

  // ---- Small accessors
  // APercent 10 to 100 from the opacity commands.
  void SetToolDensity(int32_t APercent);
  void setDragObjectMode(bool ADrag);
  void setCursorKeyMode(bool /*AState*/) {}
  void UpdateSwatchView() {}
  [[nodiscard]] bool GetPlayMode();
  // The live values are the preferences selectCenter, selectAspectRock,
  // fillCenter and fillAspectRock.
  [[nodiscard]] static bool IsSelectCenter() { return false; }
  [[nodiscard]] static bool IsSelectAspectRock() { return false; }
  [[nodiscard]] static bool IsFillCenter() { return false; }
  [[nodiscard]] static bool IsFillAspectRock() { return false; }

  // ---- State
  [[nodiscard]] bool FOptionViewVisible() const { return FOptionViewVisible_; }
  [[nodiscard]] bool FOldOptionViewVisible() const { return FOldOptionViewVisible_; }
  // The free size saved while the view is held fixed.
  [[nodiscard]] sSize FreeViewSize() const { return {FOptionWidth, FOptionHeight}; }

 private:
  void ClassicOptionView();
  void SetCaptionAndPopup(bool AFreeTransform);
  void ReleaseViewSize();
  void LoadBrushFrameBrush(TPaintParam& AParam);
  void BrushFrameChange(TOptionSender ASender, const IOptionFrameValues& AValues,
                        TPaintParam& AParam, bool& AChanged);
  [[nodiscard]] bool FreeTransformRuns();

  CAppProfile& FProfile;
  IOptionViewTool& FTool;
  IOptionViewPanel& FPanel;
  IOptionViewHost& FHost;
  IBrushWorkingCopy& FWorking;

  bool FOptionViewVisible_ = false;
  bool FOldOptionViewVisible_ = false;
  int32_t FOptionWidth = 0;
  int32_t FOptionHeight = 0;
};
