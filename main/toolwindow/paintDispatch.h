// The tool window's brush dispatch: the working copy of the current brush is
// written by the classic brush controls, the nib list, the gradation and
// tone switches and the step commands, and from there pushed whole into the
// objects that paint: the tool window's stroke state and both dab renderers,
// which every document window draws with, and the stroke manager of the
// attached document. Nothing is pushed while no document window is attached
// or while it replays events: the event player's own stroke state carries
// the recorded brush then.
//
// The component reaches what it does not own through small interfaces: the
// working copy (the brush drop-down list), the objects a push writes, the
// attached document window, and the tool window around it (tool mode,
// option frames, views, gradation and tone lists). The classic controls are
// value models here; the Qt controls bind to them and report through the
// same handlers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "main/brush/gradation.h"
#include "main/brush/paintParam.h"
#include "main/brush/toolModel.h"
#include "main/paper/paperHost.h"
#include "main/toolwindow/paletteState.h"
#include "main/raster/geomRecords.h"
#include "main/ui/aspectRotation.h"
#include "main/ui/numMngr.h"

class CPenRender;
class CPenRender5;
class CPenShapeObj;
class TDrawWindow;
class TStroke;

// The controls whose change events reach the dispatch (the senders).
enum class TBrushControl : uint8_t {
  FDrpPenMtd,
  FAspRot,
  FDrpAirMap,
  FPrsGam,
  FBtnPresDens,
  FBtnPresSize,
  FBtnToolAA,
  NumToolDens,
  NumNibRadius,
  NumBrushSpace,
  NumBrushEfct1,
  NumBrushEfct2,
  NumBrushEfct3,
  NumNibAspect,
  NumNibRot,
  NumBrushPresG,
  NumNibFlat,
  NumNibAdd,
  NumNibMinRad,
  NumNibShpScl,
  NumSmoothLevel,
  CheckBSplineEnable,
  EdtToolName,
  FChkGrad,
  FDrpGrad,
  GradFrameDrop,  // the gradation frame's drop list
  FChkTone,
  Other,
};

// The brush frame's nib models the step commands move.
enum class TNibModelKind : uint8_t { MinRadius, Radius, ShapeScale };

// One dab renderer as the push writes it (both engine versions alike).
class IPenRenderTarget {
 public:
  virtual void changePenAttr(const SPenAttr& AAttr) = 0;
  virtual void changePenParam(const SPenParam& AParam) = 0;
  // AGroups: the attribute groups taken (7 = all three).
  virtual void changeRenderAttr(const SPenRenderAttr& AAttr, uint32_t AGroups) = 0;
  virtual void changeGradeParam(const SGradeMapParam& AParam) = 0;
  // The nib object without its own parameters.
  virtual void setPenShapeObj(CPenShapeObj* ANib) = 0;

 protected:
  ~IPenRenderTarget() = default;
};

// The tool window's painting objects: the stroke state FStroke, the nib
// object FPenNibObj and the renderers FPenRender5 and FPenRender.
class IPaintPushTargets {
 public:
  // TPaintParam.Write into the stroke with reselection.
  virtual void WriteStroke(const TPaintParam& AParam) = 0;
  virtual void switchGradation(bool AOn) = 0;
  virtual void switchScreenTone(bool AOn) = 0;
  [[nodiscard]] virtual CPenShapeObj* PenNibObj() = 0;
  [[nodiscard]] virtual IPenRenderTarget& PenRender5() = 0;
  [[nodiscard]] virtual IPenRenderTarget& PenRender() = 0;

 protected:
  ~IPaintPushTargets() = default;
};

// The attached document window as the dispatch sees it.
class IPaintDispatchWindow {
 public:
  // TDrawWindow.m_eventPlaying.
  [[nodiscard]] virtual bool EventPlaying() const = 0;
  // Whether its document has a stroke manager, and its paint level.
  [[nodiscard]] virtual bool HasStrokeMngr() const = 0;
  [[nodiscard]] virtual ePaintLevel ActPaintLevel() const = 0;
  virtual void SetStrokeMngr4Param(const SStrokeParam& AParam) = 0;
  virtual void SetStrokeMngr5Param(const SStrokeParam& AParam) = 0;
  // TDrawWindow.UpdateControls at the cursor.
  virtual void UpdateControls() = 0;
  // TDrawWindow.updateEventProcs.
  virtual void updateEventProcs(bool AForceEnd) = 0;

 protected:
  ~IPaintDispatchWindow() = default;
};

// The working copy of the brush, held by the brush drop-down list FDrpPenMtd.
// Each write stores the value and fires the list's change event, which the
// tool window routes to PaintParamChange(FDrpPenMtd).
class IBrushWorkingCopy {
 public:
  // nullptr when the list has no working copy.
  [[nodiscard]] virtual TPaintParam* AliasParam() = 0;
  [[nodiscard]] virtual bool IsEmpty() const = 0;
  virtual void SetAliasParam(TPaintParamType AType, Single AValue) = 0;
  virtual void SetAliasParam(TPaintParamType AType, bool AValue) = 0;
  virtual void SetAliasParam(TPaintParamType AType, TInterpolateType AValue) = 0;
  virtual void SetAliasParam(TPaintParamType AType, TPaintAirMap AValue) = 0;
  virtual void SetAliasParam(TPaintParamType AType, const std::u16string& AValue) = 0;
  virtual void SetAliasShape(const CPenShapeObj& ANib) = 0;
  virtual bool SaveAlias() = 0;
  // The list switches to a paint mode's brushes (ChangePaintMode).
  virtual void ChangePaintMode(TPaintMode AMode) = 0;
  // The paint mode whose brushes the list shows (PaintModeOf).
  [[nodiscard]] virtual TPaintMode PaintModeOf() const = 0;
  // The list re-selects its selected row; its change event reloads the
  // controls.
  virtual void ReselectIndex() = 0;
  // The brush list FLstPenMtd recomputes its layout.
  virtual void UpdateLayout() = 0;

 protected:
  ~IBrushWorkingCopy() = default;
};

// The rest of the tool window: tool mode, the option frames, the views, the
// nib, gradation and tone lists, the preference.
class IPaintDispatchHost {
 public:
  [[nodiscard]] virtual TToolDetail ToolMode() const = 0;
  virtual void ChangeToolMode(TToolDetail ATool) = 0;
  virtual void SetToolSubMode(TToolSubKind ASubKind) = 0;
  // FIsPlay.
  [[nodiscard]] virtual bool IsPlay() const = 0;
  // The option frames are in use (not the classic layout).
  [[nodiscard]] virtual bool UseOptionFrames() const = 0;
  virtual void OptionFrameValueChange(TBrushControl ASender) = 0;
  virtual void UpdateOptionView(bool AForce) = 0;
  virtual void UpdatePenNibView() = 0;
  virtual void UpdatePenMtdView() = 0;
  // The display scale of the nib gauge in use (the ghost's size).
  [[nodiscard]] virtual Single NibGaugeDisplayScale() const = 0;
  [[nodiscard]] virtual bool DrawToolAutoSave() const = 0;
  // The pen-nib list: its selection is cleared with notification.
  virtual void ClearNibListSelection() = 0;
  // The classic controls were loaded from the working copy: show them.
  virtual void ShowBrushControls() = 0;
  // The gradation list FChkGrad and the tone list FChkTone.
  [[nodiscard]] virtual bool GradationChecked() const = 0;
  [[nodiscard]] virtual bool ToneChecked() const = 0;
  [[nodiscard]] virtual int32_t GradationCount() const = 0;
  [[nodiscard]] virtual int32_t ToneCount() const = 0;
  [[nodiscard]] virtual SGradAttr LoadAliasAttributes() const = 0;
  virtual void StoreAliasAttributes(const SGradAttr& AAttr) = 0;
  // Under the gradation lock: a selection made in the frame's drop list or
  // FDrpGrad goes into FChkGrad and back out into the other list.
  virtual void SyncGradationSelection(TBrushControl ASender) = 0;
  // CGradMngr.isUsingSpecialGrad.
  [[nodiscard]] virtual bool IsUsingSpecialGrad() const = 0;
  // The preview FPrevGrad or the gradation frame shows the attributes.
  virtual void ShowGradAttr(const SGradAttr& AAttr, bool AEditable) = 0;
  // Names: which of the two drop-downs shows, the selected gradation's name.
  [[nodiscard]] virtual bool PenMtdVisible() const = 0;
  [[nodiscard]] virtual bool GradVisible() const = 0;
  [[nodiscard]] virtual std::u16string SelectedGradationName() const = 0;
  virtual void SetSelectedGradationName(const std::u16string& AName) = 0;
  // ---- The option frames (with the frames in use) ----
  // The brush frame is initialised for the working copy.
  virtual void InitBrushFrame() = 0;
  // The stroke-method frame takes a method.
  virtual void SetFrameSubmode(TSubPaintMode AMode) = 0;
  // The brush frame's models; nullptr while the frame is missing.
  [[nodiscard]] virtual TNumMngr* FrameNibModel(TNibModelKind AKind) = 0;
  // The nib-image frame's gauge turns by ADegrees; false without it.
  virtual bool TurnFrameNibGauge(Single ADegrees) = 0;

 protected:
  ~IPaintDispatchHost() = default;
};

// The pen-nib pop-up of the nib gauge's drop arrow, made by the tool
// window's lists.
class IPenNibPopupHost {
 public:
  // A nib pop-up of the gauge is open.
  [[nodiscard]] virtual bool PenNibPopupOpen() const = 0;
  // Makes the pop-up on the pen-nib collection with the nib of the
  // collection's current brush, selecting AIndex, binds its open event to
  // FPopPenNibPopupOpen's work (its list's changes to FPopPenNibListChange)
  // and its close event to FPopPenNibPopupClose, and shows it at APos
  // (screen), clear of the gauge in use. False when none was made.
  virtual bool ShowPenNibPopup(TPoint APos, int32_t AIndex) = 0;

 protected:
  ~IPenNibPopupHost() = default;
};

// The nib gauge FAspRot as a value set: what the Qt gauge shows and edits.
struct TNibGaugeState {
  TNibValues Values;
  Single ShapeScale = 100;  // percent
  bool UseShapeImage = false;
  sSize ShapeImageSize{0, 0};
  bool EditAspect = true;
  bool DropArrow = false;
};

// The density-map drop-down FDrpAirMap.
struct TAirMapDropState {
  TPaintAirMapType Kind = pamtNo;
  TPaintAirMap Map = pamNo;
  Single Flat = 0;  // percent
  Single Base = 0;  // percent
};

// The classic gradation attribute controls.
struct TGradAttrControls {
  TNumMngr NumGradRep;
  bool FBtnGradInf = false;
  bool FBtnGradLine = false;
  bool FBtnGradRad = false;
  bool FBtnGradCir = false;
  bool FBtnGradRet = false;
  bool FBtnGradRemind = false;
  bool FBtnGradRemindEnabled = true;
};

class TPaintParamDispatch {
 public:
  // APalStat is the tool window's FPalStat, shared with its other parts: the
  // handlers here hold their guards in it, and a running tool change
  // (psToolModeUpdate) or brush change (psPaintParamChange) is seen by all.
  TPaintParamDispatch(TPaletteStatus& APalStat, IPaintPushTargets& ATargets,
                      IBrushWorkingCopy& AWorking, IPaintDispatchHost& AHost);
  TPaintParamDispatch(const TPaintParamDispatch&) = delete;
  TPaintParamDispatch& operator=(const TPaintParamDispatch&) = delete;
  ~TPaintParamDispatch();

  // The attached document window; nullptr for none. Attaching does not push
  // by itself: the caller pushes with DispatchPaintParam.
  void SetWindow(IPaintDispatchWindow* AWindow) { FWindow = AWindow; }
  [[nodiscard]] IPaintDispatchWindow* Window() const { return FWindow; }

  // ---- The push ----
  void DispatchPaintParam();
  void ApplyPaintParam();
  // AOpacity 0..1 into ppDensity unless the attached window replays events.
  void DispatchOpaque(Single AOpacity);
  void DispatchGradToneParam();

  // ---- Control changes ----
  void PaintParamChange(TBrushControl ASender);
  void ToolAntiAliasChange(TBrushControl ASender);
  // The classic tolerance controls are not stored by the tool window.
  void SeedParamChange(TBrushControl /*ASender*/) {}
  // A brush was chosen in the brush list; AHasPaintMode and APaintMode: the
  // paint mode of the collection's current brush, when it can be read.
  void FLstPenMtdChange(bool AHasPaintMode, TPaintMode APaintMode);
  // The brush drop-down's paint mode changed: the tool follows the list's
  // own paint mode.
  void FDrpPenMtdChangePaintMode(TBrushControl ASender);
  void OptionSave();

  // ---- Nibs ----
  // A nib was chosen in the pen-nib list: its row and its object.
  void FLstPenNibChange(int32_t AIndex, const CPenShapeObj* ANib);
  // The pop-up maker of the gauge's drop arrow; nullptr for none.
  void SetPenNibPopupHost(IPenNibPopupHost* AHost) { FNibPopupHost = AHost; }
  // The gauge's drop arrow at APos (screen): the nib pop-up opens on the
  // collection at FOldNibIndex unless one is open. False when none opened.
  bool FAspRotShowPopup(TPoint APos);
  // The pop-up's list changed: the working copy takes its nib, live.
  void FPopPenNibListChange(const CPenShapeObj& ANib);
  // The pop-up closed: accepted (result 1) with the list's row, or not.
  void FPopPenNibPopupClose(bool AAccepted, int32_t AListIndex, int32_t AOpenIndex);
  void ClearNibSelection(TBrushControl ASender);
  void UpdateGhostSize();
  [[nodiscard]] int32_t OldNibIndex() const { return FOldNibIndex; }
  [[nodiscard]] sSize GhostSize() const { return FGhostSize; }
  // The outline's half size the zoom sets (at least 1).
  void SetGhostSize(int32_t ASize) { FGhostSize = sSize{std::max(1, ASize), std::max(1, ASize)}; }

  // ---- Gradation, tone, names ----
  void GradientChange(TBrushControl ASender);
  void ReadGradAttr();
  void GradAttrChange();
  void ToneChange(TBrushControl ASender);
  void ToolNameChange(TBrushControl ASender);

  // ---- Stroke method and steps ----
  void FDrpSubModeChange(TSubPaintMode AMode);
  // AMethod 0..6; anything above is ignored.
  void SetStrokeOpt(int32_t AMethod);
  bool SetPenNibSizeNext(bool AShift);
  bool SetPenNibSizePrev(bool AShift);
  void SetPenNibRotCW();
  void SetPenNibRotACW();

  // ---- The classic controls ----
  // Every classic brush control loaded from the brush (nib-scale range,
  // gauge, density map, value models, buttons, name); the brush list re-laid
  // out, the outline size recomputed, then ShowBrushControls.
  void LoadClassicControls(TPaintParam& AParam);
  TNumMngr NumToolDens;
  TNumMngr NumBrushSpace;
  TNumMngr NumBrushEfct1;
  TNumMngr NumBrushEfct2;
  TNumMngr NumBrushEfct3;
  TNumMngr NumBrushPresG;
  TNumMngr NumNibRadius;
  TNumMngr NumNibShpScl;
  TNumMngr NumNibMinRad;
  TNumMngr NumNibAspect;
  TNumMngr NumNibRot;
  TNumMngr NumNibFlat;
  TNumMngr NumNibAdd;
  TNumMngr NumSmoothLevel;
  TNibGaugeState FAspRot;
  TAirMapDropState FDrpAirMap;
  Single FPrsGam = 1;
  bool FBtnPresDens = false;
  bool FBtnPresSize = false;
  bool FBtnToolAA = false;
  bool CheckBSplineEnable = false;
  std::u16string EdtToolName;
  TSubPaintMode FDrpSubMode = spmDrawLocus;
  TGradAttrControls GradAttr;

 private:
  void WriteChangedParam(TPaintParam& AParam, TBrushControl ASender, bool& AChanged);
  bool SetNibSizeStep(bool AShift, bool AUp);
  void TurnNib(Single ADegrees);
  void BindModel(TNumMngr& AModel, TBrushControl ASender);
  [[nodiscard]] bool Pushable() const { return FWindow != nullptr && !FWindow->EventPlaying(); }

  TPaletteStatus& FPalStat;
  IPaintPushTargets& FTargets;
  IBrushWorkingCopy& FWorking;
  IPaintDispatchHost& FHost;
  IPaintDispatchWindow* FWindow = nullptr;
  IPenNibPopupHost* FNibPopupHost = nullptr;
  int32_t FOldNibIndex = -1;
  sSize FGhostSize{0, 0};
};

// ---- The production links ----

// The tool window's own stroke state, renderers and nib object, owned here.
class TToolPaintObjects final : public IPaintPushTargets {
 public:
  TToolPaintObjects();
  TToolPaintObjects(const TToolPaintObjects&) = delete;
  TToolPaintObjects& operator=(const TToolPaintObjects&) = delete;
  ~TToolPaintObjects();

  [[nodiscard]] TStroke& Stroke() const { return *FStroke; }
  [[nodiscard]] CPenRender& Render4() const { return *FPenRender; }
  [[nodiscard]] CPenRender5& Render5() const { return *FPenRender5; }

  void WriteStroke(const TPaintParam& AParam) override;
  void switchGradation(bool AOn) override;
  void switchScreenTone(bool AOn) override;
  [[nodiscard]] CPenShapeObj* PenNibObj() override { return FPenNibObj.get(); }
  [[nodiscard]] IPenRenderTarget& PenRender5() override;
  [[nodiscard]] IPenRenderTarget& PenRender() override;

 private:
  class TRender4Link;
  class TRender5Link;
  std::unique_ptr<TStroke> FStroke;
  std::unique_ptr<CPenRender> FPenRender;
  std::unique_ptr<CPenRender5> FPenRender5;
  std::unique_ptr<CPenShapeObj> FPenNibObj;
  std::unique_ptr<TRender4Link> FLink4;
  std::unique_ptr<TRender5Link> FLink5;
};

// A document window as the dispatch reaches it.
class TDrawWindowPaintLink final : public IPaintDispatchWindow {
 public:
  // ACursor: the cursor in the window's client coordinates.
  using TCursorPos = std::function<TPoint()>;
  TDrawWindowPaintLink(TDrawWindow& AWindow, TCursorPos ACursor)
      : FWindow(AWindow), FCursor(std::move(ACursor)) {}
  [[nodiscard]] bool EventPlaying() const override;
  [[nodiscard]] bool HasStrokeMngr() const override;
  [[nodiscard]] ePaintLevel ActPaintLevel() const override;
  void SetStrokeMngr4Param(const SStrokeParam& AParam) override;
  void SetStrokeMngr5Param(const SStrokeParam& AParam) override;
  void UpdateControls() override;
  void updateEventProcs(bool AForceEnd) override;

 private:
  TDrawWindow& FWindow;
  TCursorPos FCursor;
};
