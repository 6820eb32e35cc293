// The tool window's option view at work: the option view's state
// (TOptionViewState) and the transform panel's (TOptionTransformState) over
// the frames and classic controls TToolViews built on the option view, with
// the events of both layouts bound to their handlers.
//
// This object implements what the two states reach: the option view and its
// frames (IOptionViewPanel), the tool change's state (IOptionViewTool), the
// attached document window (IOptionViewWindow, IOptionTransformWindow
// through TDrawWindowTransformLink) and the rest of the tool window. The
// tool window owns it and forwards the tool change's and the dispatch's
// frame calls to it.
#pragma once

#include <functional>
#include <memory>

#include "main/brush/gradation.h"
#include "main/brush/paintParam.h"
#include "main/brush/toolModel.h"
#include "main/raster/geomRecords.h"
#include "main/toolwindow/optionTransform.h"
#include "main/toolwindow/optionView.h"
#include "main/toolwindow/paintDispatch.h"

class CGradMngr;
class TDrawWindow;
class TGrabberControl;
class TNumMngr;
class TToolModeState;
class TToolViews;

// The tool window's parts the option view works with; all outlive it.
struct TToolOptionParts {
  TToolViews& Views;
  TToolModeState& Mode;
  TPaintParamDispatch& Dispatch;
  IBrushWorkingCopy& Working;
  CGradMngr& Grad;
  // The cursor in the attached document window's client coordinates.
  std::function<TPoint()> CursorPos;
  // The view grabber control laid over the document window; nullptr while
  // the tool window has none.
  std::function<TGrabberControl*()> Grabber;
};

class TToolOptionView {
 public:
  // Binds the frames' and classic controls' events; shows nothing yet.
  explicit TToolOptionView(TToolOptionParts AParts);
  ~TToolOptionView();
  TToolOptionView(const TToolOptionView&) = delete;
  TToolOptionView& operator=(const TToolOptionView&) = delete;

  [[nodiscard]] TOptionViewState& View() { return *FView; }
  [[nodiscard]] TOptionTransformState& Transform() { return *FTransform; }
  // The tool window's view grabber control, nullptr for none.
  [[nodiscard]] TGrabberControl* GrabberControl() const {
    return F.Grabber ? F.Grabber() : nullptr;
  }

  // The document window the tool window serves now; nullptr for none.
  void SetWindow(TDrawWindow* AWindow);
  [[nodiscard]] TDrawWindow* Window() const { return FWindow; }

  // ---- The frame calls of the tool change and the brush dispatch
  // The brush frame laid out for the variant's paint mode, the pointer mode
  // and the working copy (paint tools only).
  void InitBrushFrame();
  void SetFrameSubmode(TSubPaintMode AMode);
  // The brush frame's radius, minimum-radius or bitmap-scale model.
  [[nodiscard]] TNumMngr* FrameNibModel(TNibModelKind AKind);
  // The nib gauge turned by ADegrees (wrapping in -180 .. 180).
  bool TurnFrameNibGauge(Single ADegrees);
  void ShowGradAttr(const SGradAttr& AAttr, bool AEditable);
  // A gradation chosen in the gradation frame's list or the check list
  // shown selected in the other.
  void SyncGradationSelection(TBrushControl ASender);
  void ChangeNumLimit(TPaintMode AMode);
  void SetNibGaugeMaxRadius(Single ARadius);
  void SetBrushFrameOpacity(Single APercent);
  // The opacity the fill-figure or gradation frame shows, in percent.
  [[nodiscard]] Single ToolFrameOpacity(TToolDetail ADetail) const;
  // The brush frame's values loaded from the working copy.
  void LoadBrushFrame();
  // The classic brush controls show what the dispatch loaded.
  void ShowBrushControls();

 private:
  class TTool;
  class TWindowLink;
  class TPanel;
  class THost;
  class TTransformHost;
  class TFreeTransformFrame;
  class TRulerFrameLink;

  void BindFrames();
  void BindClassic();

  TToolOptionParts F;
  TDrawWindow* FWindow = nullptr;
  std::unique_ptr<TTool> FToolLink;
  std::unique_ptr<TWindowLink> FWindowLink;
  std::unique_ptr<IOptionTransformWindow> FTransformWindow;
  std::unique_ptr<TPanel> FPanel;
  std::unique_ptr<THost> FHost;
  std::unique_ptr<TFreeTransformFrame> FFreeFrame;
  std::unique_ptr<TRulerFrameLink> FRulerFrame;
  std::unique_ptr<TTransformHost> FTransformHost;
  std::unique_ptr<TOptionViewState> FView;
  std::unique_ptr<TOptionTransformState> FTransform;
};
