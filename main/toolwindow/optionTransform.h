// The tool window's side of a running free transform and of the active
// ruler: the transform values of the classic option layout and of the
// free-transform frame driving the transform, the values a handle drag
// writes back into them, apply and cancel, and the ruler frame's live edits
// and recorded commits.
//
// Both directions meet in the option panel: a value typed there moves the
// transform, a drag on the canvas writes the value there. The writes hold
// psOptionUpdate, and every handler here returns at once while it is held,
// so a written value never flows back into the document.
//
// The state reaches the frames, the document window, its document and the
// transform engine only through the interfaces below; optionTransformLinks.h
// implements the last three over the real window.
#pragma once

#include <cstdint>

#include "main/brush/toolModel.h"
#include "main/raster/geomRecords.h"
#include "main/toolwindow/optionSenders.h"
#include "main/toolwindow/paletteState.h"
#include "main/transform/transformTypes.h"
#include "main/ui/numMngr.h"

class TRulerData;

// The running transform engine (TSelectTransform).
class IOptionTransformEngine {
 public:
  virtual ~IOptionTransformEngine() = default;
  // The anchor marker's position (getMarkerPoints of mtAnchor).
  [[nodiscard]] virtual sFPos Anchor() const = 0;
  virtual void changeTransformParam(eTransformCommand ACommand, Single AU, Single AV,
                                    Single AAngle) = 0;
  virtual void saveTransStartPoints() = 0;
  // FScaleW, FScaleH (percent) and FLastOptAngle (radians): where the next
  // numeric scale or rotation is measured from.
  virtual void SetScaleW(Single AValue) = 0;
  virtual void SetScaleH(Single AValue) = 0;
  virtual void SetLastOptAngle(Single ARadians) = 0;
  virtual void SetForceScaleProportionally(bool AValue) = 0;
  // The current horizontal and vertical distortion angles (radians).
  [[nodiscard]] virtual Single DistortionH() const = 0;
  [[nodiscard]] virtual Single DistortionV() const = 0;
};

// The document of the active window (TPaper).
class IOptionTransformDocument {
 public:
  virtual ~IOptionTransformDocument() = default;
  // nullptr while no free transform runs.
  [[nodiscard]] virtual IOptionTransformEngine* FreeTransformer() = 0;
  [[nodiscard]] virtual sSize PaperSize() const = 0;
  virtual bool doTransform(eTransformCommand ACommand, Single AX, Single AY, Single AAngle) = 0;
  [[nodiscard]] virtual sRect LastUpdateRect() const = 0;
  // nullptr without an active ruler.
  [[nodiscard]] virtual TRulerData* getActiveRulerData() const = 0;
  // The recorded ruler edits (ARecord: a packet and an undo record).
  virtual bool eventPersRot(int32_t AIndex, Single AAngle, bool ARecord) = 0;
  virtual bool eventParallelRulerEdit(int32_t AIndex, Single AAngle, bool ARecord) = 0;
  virtual bool eventParallelChangeSnapWay(int32_t AIndex, uint8_t ASnapWay, bool ARecord) = 0;
  virtual bool eventCircleRulerEditOpt(int32_t AIndex, Single AAngle, const sFSize& ARadius,
                                       bool ARecord) = 0;
  virtual bool eventRulerChangeDens(int32_t AIndex, uint8_t ADens, bool ARecord) = 0;
};

// The active document window (TDrawWindow).
class IOptionTransformWindow {
 public:
  virtual ~IOptionTransformWindow() = default;
  // nullptr while the window has no document.
  [[nodiscard]] virtual IOptionTransformDocument* Document() = 0;
  // Pending paints carried out now.
  virtual void Update() = 0;
  // The whole view made anew from the merged images, and repainted.
  virtual void UpdatePaperView() = 0;
  virtual void StartMergeThread(const sRect& APaperRect, bool AUpdateList, bool AForce) = 0;
  virtual void transformEnd(bool AApply) = 0;
  virtual void setPerspectiveRatio(uint32_t ARatio) = 0;
  virtual void TransformFlipLR() = 0;
  virtual void TransformFlipTB() = 0;
  virtual void changeTransformParamStart() = 0;
  virtual void changeTransformParamEnd() = 0;
  virtual void setIsRulerEditing(bool AEditing) = 0;
  virtual void makeRulerImage() = 0;
  // The whole view copied to the screen image.
  virtual void BltPaperView() = 0;
  virtual void Repaint() = 0;
};

// The free-transform frame (TFrameOptFreeTransform).
class IFreeTransformFrame : public IOptionFrameValues {
 public:
  // Writes a value model (TransX, TransY, TransWidth, TransHeight, TransRot).
  // The write is reported through the frame's change event like a user's.
  virtual void SetValue(TOptionSender AControl, double AValue) = 0;
  // FFixedRatio: the ratio kept while "縦横比を固定" is ticked.
  [[nodiscard]] virtual Single FixedRatio() const = 0;
  // Loads the values for an object of that size; reports nothing. Note the
  // order of the anchor's coordinates: y before x.
  virtual void initView(int32_t AWidth, int32_t AHeight, Single AAnchorY, Single AAnchorX) = 0;
};

// The ruler frame (TFrameOptRuler).
class IRulerFrame : public IOptionFrameValues {
 public:
  [[nodiscard]] virtual bool Visible() const = 0;
  virtual void SetVisible(bool AVisible) = 0;
  // FIsEditing: one of its edits has gained the focus.
  [[nodiscard]] virtual bool IsEditing() const = 0;
  virtual void initView(TRulerData* ARuler, bool AUseEditData) = 0;
};

// The panels a text edit locks.
enum class TTextEditPanel : uint8_t { LayerView, MaskView, BrushList, PenNibList, RulerView,
                                      GradationList, ToneList };
inline constexpr int32_t kTextEditPanelCount = 7;

// The tool window around the state.
class IOptionTransformHost {
 public:
  virtual ~IOptionTransformHost() = default;
  // FIsPlay.
  [[nodiscard]] virtual bool IsPlay() const = 0;
  [[nodiscard]] virtual TToolSubKind ToolSubMode() const = 0;
  // nullptr while no document window is attached.
  [[nodiscard]] virtual IOptionTransformWindow* Window() = 0;
  [[nodiscard]] virtual IFreeTransformFrame& FreeTransformFrame() = 0;
  [[nodiscard]] virtual IRulerFrame& RulerFrame() = 0;
  virtual void UpdateOptionView(bool ARedraw) = 0;
  virtual void SetPanelEnabled(TTextEditPanel APanel, bool AEnabled) = 0;
};

class TOptionTransformState {
 public:
  // APalStat is the tool window's FPalStat, shared with its other parts.
  TOptionTransformState(TPaletteStatus& APalStat, IOptionTransformHost& AHost);
  TOptionTransformState(const TOptionTransformState&) = delete;
  TOptionTransformState& operator=(const TOptionTransformState&) = delete;

  // ---- The classic layout's transform values. Each model's change event
  // runs TransformParamChange with the model's identity (OptDatX .. OptShrV).
  TNumMngr NumOptDatXRange;
  TNumMngr NumOptDatYRange;
  TNumMngr NumOptScaleWRange;
  TNumMngr NumOptScaleHRange;
  TNumMngr NumOptRotRange;
  TNumMngr NumOptShrHRange;
  TNumMngr NumOptShrVRange;
  // The model of a classic identity; nullptr for any other.
  [[nodiscard]] TNumMngr* ClassicModel(TOptionSender AControl);
  // FBtnScaleFix: width and height linked.
  [[nodiscard]] bool ScaleFix() const { return FScaleFix; }
  void SetScaleFix(bool ADown) { FScaleFix = ADown; }

  // A classic value changed: the running transform follows it. Nothing
  // without a window, its document or its free transform, during playback or
  // under psOptionUpdate.
  void TransformParamChange(TOptionSender ASender);
  // A scale or rotation edit's pop-up track closed, or the edit lost the
  // focus: the value becomes the start of the next numeric change.
  void OptTransPopupClose(TOptionSender ASender);
  void OptTransEditExit(TOptionSender ASender) { OptTransPopupClose(ASender); }
  void BtnTransformApplyClick();
  void BtnTransformCancelClick();

  // ---- What the document window calls
  // A transform started: the frame loaded for the paper and the anchor.
  void InitTransformParam(const sFPos& AAnchor);
  // A handle drag: each value written into the frame only when it differs.
  void setTransScale(Single AWidth, Single AHeight);
  void setTransAngle(Single ADegrees);
  void setTransDat(const sFPos& AAnchor);
  // Both shear values (degrees), always written.
  void setTransDist(Single AHorizontal, Single AVertical);
  // The classic datum values' ranges for the document's paper size.
  void setTransPopup();
  // The frame's rotation value (degrees); a new value turns the running
  // transform through the frame's change event.
  [[nodiscard]] Single FreeTransformRotation() const;
  void SetFreeTransformRotation(Single ADegrees);
  // False while a text edit runs: the document panels locked.
  void initTextEdit(bool AEnabled);

  // ---- The free-transform frame's events
  void FreeTransformFrameChange(TOptionSender ASender);
  void FreeTransformEditEnter();
  void FreeTransformEditExit();

  // ---- The ruler frame's events and its refresh
  void RulerFrameChange(TOptionSender ASender);
  void RulerFrameTrackStart(TOptionSender ASender) { RulerEditStart(ASender, true); }
  void RulerFrameEditStart(TOptionSender ASender) { RulerEditStart(ASender, false); }
  void RulerFrameTrackEnd(TOptionSender ASender) { RulerCommit(ASender, true); }
  void RulerFrameEditEnd(TOptionSender ASender) { RulerCommit(ASender, false); }
  // Shows the ruler frame with the active ruler (its editing copy with
  // AUseEditData) for the ruler tool, else hides it.
  void updateOptionRuler(bool AUseEditData);

 private:
  // The running engine, with its window and document; all null when the
  // handlers must do nothing.
  struct SRunning {
    IOptionTransformWindow* window = nullptr;
    IOptionTransformDocument* document = nullptr;
    IOptionTransformEngine* engine = nullptr;
  };
  [[nodiscard]] SRunning Running() const;
  struct SRuler {
    IOptionTransformWindow* window = nullptr;
    IOptionTransformDocument* document = nullptr;
    TRulerData* ruler = nullptr;
  };
  [[nodiscard]] SRuler ActiveRuler() const;
  void RulerEditStart(TOptionSender ASender, bool ATrackbar);
  void RulerCommit(TOptionSender ASender, bool ATrackbar);
  static void RulerRedraw(IOptionTransformWindow& AWindow);
  void WriteFrameValue(TOptionSender AControl, double AValue);

  TPaletteStatus& FPalStat;
  IOptionTransformHost& FHost;
  bool FScaleFix = false;
  // Set while a linked scale writes the other model: its change event is
  // part of the one command already being sent.
  bool FLinkedScaleWrite = false;
};
