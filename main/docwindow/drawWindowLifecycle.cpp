// The document window's life on a screen: creation, activation, the close
// question, destruction, placement, the messages it handles itself, and the
// guards every command asks first.
#include <cstdio>

#include "main/docwindow/cursorNumbers.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/viewOverlays.h"
#include "main/docwindow/windowPlacement.h"
#include "main/docwindow/windowView.h"
#include "main/events/runMode.h"
#include "main/layers/Layer.h"
#include "main/brush/strokeWriters.h"
#include "main/paper/Paper.h"
#include "main/transform/selectTransform.h"
#include "main/paper/paperPixelWriter.h"
#include "main/raster/tmtc.h"
#include "main/replay/paperEventPlayer.h"

IDrawWindowTools& NoDrawWindowTools() {
  static IDrawWindowTools tools;
  return tools;
}

namespace {

constexpr int32_t kConfirmYes = 6;
constexpr int32_t kConfirmNo = 7;

// The number of free-transform modes the pop-up offers (tags 0 to 5).
constexpr int32_t kTransformModeCount = 6;

}  // namespace

// True when either settings flag is set or the process runs headless. The close question then
// skips asking about unsaved changes, and canAcceptEditCmd refuses every edit.
bool TDrawWindow::HeadlessMode() const {
  return FSettings.RenderMode || FSettings.ViewerMode || IsHeadlessRunMode();
}

// A temporary sub-mode, when the tools report one, wins over the selected one. The initial value
// of sk is only what is passed in, and the selected sub-mode is returned when TemporaryToolSubMode
// answers false.
TToolSubKind TDrawWindow::CurrentSubKind() const {
  TToolSubKind sk = tskDrawLocus;
  if (FTools->TemporaryToolSubMode(sk)) return sk;
  return FTools->ToolSubMode();
}

// Static trampoline registered with the paper, with the window as AContext; the cast requires that
// context to be a TDrawWindow, and the ready flag goes on to its PaperChangeReadyState.
void TDrawWindow::OnPaperReadyState(TPaper& /*ASender*/, bool AReady, void* AContext) {
  static_cast<TDrawWindow*>(AContext)->PaperChangeReadyState(AReady);
}

// ---------------------------------------------------------------------------
// Creation, activation, destruction

void TDrawWindow::FormCreate() {
  // Starts the window with no stroke, drag, playback, resize or file transfer in progress, and an
  // unmodified paper.
  m_info = TEventCodeCount{};
  FTbvCount = 0;
  FView.FThroughWMPaint = false;
  if (FPaper != nullptr) {
    FPaper->setOwner(this);
    FPaper->SetOnChangeReadyState(&TDrawWindow::OnPaperReadyState, this);
  }
  m_eventPlaying = false;
  m_eventStop = false;
  FNowResizeWindow = false;
  _insideEventPlay = false;
  FStroking = false;
  FInput->FDragging = false;
  FEventType = evtTBV;
  eventPlayStartTime = 0;
  cntStroking = 0;
  (void)setModified(false);
  FView.SetMasterSmoothZoom(FTools->useZoomAntialias());
  (void)FView.restoreSmoothZoom();
  FInput->SetDrawWindowState(TDrawWindowState{});
  FInput->FIsCurveMode = false;
  FSurface->SetCursor(ChooseCursor(false));
  if (FPaper != nullptr) FPaper->updateSelectWindowAll();
  // The first placement uses mv true without force, and formSizeCorrect either sets bounds or only
  // repaints. The cascade counter then steps back by one, for example 3 becomes 2, while a counter
  // at 0 becomes 6.
  formSizeCorrect(true, false);
  // The main window places the window again once its document is loaded;
  // this first placement does not count in the cascade.
  SetCascadeCounter(CascadeCounter() == 0 ? 6 : CascadeCounter() - 1);
  FCalcFormSize = false;
  FSavingToFile = false;
  FLoadingFromFile = false;
  FCloseAfterLastEventPlaying = false;
}

void TDrawWindow::MakeWriterDocument() {
  // A window holding the writers' role keeps it for its new document.
  const bool held = FWriterDocument != nullptr && GetPixelWriterWindow() == FWriterDocument.get();
  ReleaseWriterRole();
  FWriterDocument.reset();
  if (FPaper != nullptr) FWriterDocument = std::make_unique<TPaperPixelWriterDocument>(*FPaper);
  // Without a paper no new document is made, so a held role is simply released.
  if (held && FWriterDocument != nullptr) SetPixelWriterWindow(FWriterDocument.get());
}

// Makes this window's document the one the stroke pixel writers use, creating it on demand; does
// nothing without a paper.
void TDrawWindow::TakeWriterRole() {
  if (FPaper == nullptr) return;
  if (FWriterDocument == nullptr) MakeWriterDocument();
  SetPixelWriterWindow(FWriterDocument.get());
}

// Clears the global writer window only if it is this window's document, so a window that does not
// hold the role never takes it from another.
void TDrawWindow::ReleaseWriterRole() {
  if (FWriterDocument != nullptr && GetPixelWriterWindow() == FWriterDocument.get())
    SetPixelWriterWindow(nullptr);
}

// Scoped guard: the constructor remembers the global writer window and writer selection, then
// takes the role for this window; the destructor puts them back.
TDrawWindow::TStepWriterRole::TStepWriterRole(TDrawWindow& AWindow)
    : FWindow(AWindow),
      FPrevious(GetPixelWriterWindow()),
      FPreviousWriters(GetStrokePixelWriterSelection()) {
  // Compared before TakeWriterRole changes the global. If this window already held the role, its
  // current writer selection is left as it is and nothing is restored at the end.
  FHeldBefore = FPrevious != nullptr && FPrevious == FWindow.FWriterDocument.get();
  FWindow.TakeWriterRole();
  // Otherwise the selection saved from this window's last step, if there is one, is installed for
  // the scope.
  if (!FHeldBefore && FWindow.FPlayWriters) SetStrokePixelWriterSelection(*FWindow.FPlayWriters);
}

TDrawWindow::TStepWriterRole::~TStepWriterRole() {
  // A window that lost the role meanwhile (another window was activated)
  // leaves it and the writers to that window.
  if (FWindow.FWriterDocument == nullptr || GetPixelWriterWindow() != FWindow.FWriterDocument.get())
    return;
  // The selection in use at the end of the step is kept, so the next step of this window starts
  // with it.
  FWindow.FPlayWriters = GetStrokePixelWriterSelection();
  // A window that held the role keeps it, for a document made meanwhile
  // too (MakeWriterDocument passes it on).
  if (FHeldBefore) return;
  // Hands the role and the selection back to whichever window had them before the scope, which may
  // be nullptr.
  SetPixelWriterWindow(FPrevious);
  SetStrokePixelWriterSelection(FPreviousWriters);
}

void TDrawWindow::FormActivate() {
  // The free transform of the window the tool window showed is discarded
  // (no text edit can be running in it yet).
  if (TDrawWindow* other = FTools->ShownWindow();
      other != nullptr && other != this && other->paper() != nullptr &&
      other->paper()->FreeTransformer() != nullptr)
    other->transformEnd(false);
  // Tool enabling, drag mode and input procedures are refreshed for this window before it takes
  // the writer role.
  FTools->UpdateEnable(true);
  FTools->setDragObjectMode(FInput->state().has(stMoveObject));
  FInput->updateEventProcs(true);
  if (FPaper != nullptr) {
    TakeWriterRole();
    // An active stroke gets its pixel writers wired to this window's document, which
    // TakeWriterRole has just created or kept.
    if (TStroke* stroke = FPaper->getActiveStroke()) SetupStrokePixelWriters(*stroke, FWriterDocument.get());
    (void)FInput->switchPaintLevel(GetAppShell().paintLevel());
    FPaper->dispatchStrokeMngr(true);
    // When the tool window already shows this window, the ready state is not sent again.
    if (FTools->ShownWindow() != this) PaperChangeReadyState(FPaper->Ready());
  }
  ViewHost().UpdateCaption();
  const TPoint p = ViewHost().CursorPos();
  UpdateControls(p.x, p.y);
}

void TDrawWindow::FormDeactivate() {
  if (FPaper == nullptr) return;
  // A pen stroke open when another window takes the input ends here, at
  // the last stroke position (paper pixels, not converted).
  IMainWindowServices& main = FInput->mainWindow();
  if (TStroke* stroke = main.GetStroke()) {
    const TPoint at = main.GetCursorPaperPos();
    FInput->chkStrokeEnd(Single(at.x), Single(at.y), *stroke, false, true, false);
  }
  // The stroke manager stops dispatching only after the open stroke has ended; the ghost and curve
  // mode are dropped as well.
  FPaper->dispatchStrokeMngr(false);
  FView.EraseBrushGhost();
  FInput->FIsCurveMode = false;
}

// Every path that returns true first calls JoinMergeThread, which stops the merge thread and makes
// later paints be ignored.
bool TDrawWindow::FormCloseQuery() {
  // A busy window (key-only mode, a file load or save, the system-hook state) or a playback that
  // refuses to stop keeps the window open.
  if (!canChangeView() || FInput->state().has(stHookSysMode)) return false;
  if (!eventPlayCloseQuery()) return false;
  // With no unsaved changes, a pending free transform is ended with false and the window closes
  // without asking.
  if (FPaper == nullptr || !FPaper->Modified()) {
    if (FPaper != nullptr && FPaper->FreeTransformer() != nullptr) transformEnd(false);
    JoinMergeThread();
    return true;
  }
  // Locked or headless documents close without asking, leaving the changes unsaved and any free
  // transform untouched.
  if (FPaper->LockedMode() || HeadlessMode()) {
    JoinMergeThread();
    return true;
  }
  if (FPaper->FreeTransformer() != nullptr) {
    const int32_t transform = showTransformEndDialog();
    // Any answer other than the two confirmations cancels the close; transformEnd gets true only
    // for kConfirmYes.
    if (transform != kConfirmYes && transform != kConfirmNo) return false;
    transformEnd(transform == kConfirmYes);
  }
  const std::string text = "\"" + FPaper->Filename() + "\" は変更されています。\r保存しますか？";
  // The question names the document's file. Yes closes only if doSaveAs succeeds, No closes
  // without saving, and anything else cancels.
  const int32_t answer = FSurface->ConfirmYesNoCancel(text);
  if (answer == kConfirmYes) {
    if (!doSaveAs()) return false;
  } else if (answer != kConfirmNo) {
    return false;
  }
  JoinMergeThread();
  return true;
}

void TDrawWindow::FormDestroy() {
  for (auto& shot : FIndexImages) shot.reset();
  // The writers must not read a document that is gone, whoever closes.
  ReleaseWriterRole();
  FWriterDocument.reset();
  if (FPaper != nullptr) {
    // The merge thread and the player, both built over the paper, are released and the view is
    // detached before the paper itself is destroyed.
    EndMergeThread();
    FPlayer.reset();
    FView.SetPaper(nullptr);
    FPaper.reset();
    FTools->UpdateEnable(false);
  }
  // While the main window is closing, the tool window's pointer is left as it is.
  if (!FTools->MainWindowClosing() && FTools->ShownWindow() == this) FTools->SetWindow(nullptr);
  // The grabber control laid over this window leaves it with it, also
  // while the main window closes.
  (void)ReleaseGrabberControl(FView);
  FTools->updateOptionRuler(false);
  FTools->ClearLoupe();
  FInput->clearFigureLists();
}

// Sets the paper's modified flag and refreshes the caption. Returns the previous flag, or false
// when there is no paper.
bool TDrawWindow::setModified(bool sw) {
  if (FPaper == nullptr) return false;
  const bool before = FPaper->Modified();
  FPaper->SetModified(sw);
  ViewHost().UpdateCaption();
  return before;
}

// Replaces the window's document; a null paper changes nothing and returns false.
bool TDrawWindow::AttachPaper(std::unique_ptr<TPaper> APaper) {
  if (APaper == nullptr) return false;
  // Paints are ignored while the document is swapped, until the view has the new paper.
  FView.FThroughWMPaint = true;
  // The thread is stopped before the document it merges goes.
  if (FMerge != nullptr) FMerge->AttachPaper(APaper.get());
  // The player and the view refer to the old paper, so they let go of it before FPaper is
  // reassigned and the old paper is destroyed.
  FPlayer.reset();
  FView.SetPaper(nullptr);
  FPaper = std::move(APaper);
  // Makes a fresh writer document over the new paper. If the window held the writer role, the role
  // moves to the new document.
  MakeWriterDocument();
  FPaper->setOwner(this);
  FPaper->SetOnChangeReadyState(&TDrawWindow::OnPaperReadyState, this);
  FPlayer = std::make_unique<CPaperEventPlayer>(*FPaper);
  FPlayer->SetFilterWindow(&FFilters);
  FView.SetPaper(FPaper.get());
  FView.FThroughWMPaint = false;
  // Starts a thread only if none exists and a UI thread is set; an existing thread was pointed at
  // the new paper above.
  StartOwnMergeThread();
  return true;
}

// A ready paper makes the tool window show this window. An unready one clears the tool window only
// if it showed this window, leaving another window's display alone.
void TDrawWindow::PaperChangeReadyState(bool AValue) {
  if (AValue) {
    FTools->SetWindow(this);
  } else if (FTools->ShownWindow() == this) {
    FTools->SetWindow(nullptr);
  }
}

// ---------------------------------------------------------------------------
// The transform pop-up (the drops are in drawWindowClipboard.cpp)

bool TDrawWindow::isFreeTransform() const {
  // Uses the selected sub-mode, not a temporary one. True only when that sub-mode maps to one of
  // the three transform drag modes; a sub-mode with no drag mode gives false.
  eDRAGMODE kind{};
  return SubKindToMoveKind(FTools->ToolSubMode(), kind) &&
         (kind == DRAGMODE_TRANSFORM_SELECT || kind == DRAGMODE_TRANSFORM_LAYER ||
          kind == DRAGMODE_TRANSFORM_SELECT_WITH_LAYER);
}

TDrawWindow::STransformMenuState TDrawWindow::PopupTransformMenuPopup() const {
  STransformMenuState state;
  state.Enabled = isFreeTransform();
  const TSelectTransform* engine = FPaper != nullptr ? FPaper->FreeTransformer() : nullptr;
  // Checked carries the engine's mode only while a transform is running; otherwise it keeps its
  // default.
  if (state.Enabled && engine != nullptr) state.Checked = int32_t(engine->FTransformMode);
  return state;
}

bool TDrawWindow::PopupTransformMenuClick(int32_t ATag) {
  // Tags outside 0 to 5 are refused, for example tag 6, and so is any tag when no free transform
  // tool or paper is present.
  if (ATag < 0 || ATag >= kTransformModeCount || !isFreeTransform() || FPaper == nullptr)
    return false;
  return FPaper->SetTransformMode(eTransformMode(ATag));
}

// ---------------------------------------------------------------------------
// Placement and messages

void TDrawWindow::formSizeCorrect(bool mv, bool AForce) {
  // Without a paper, the placement is computed for a 0 by 0 paper.
  const SDrawWindowMetrics metrics = FSurface->Metrics();
  const sSize paper = FPaper != nullptr ? FPaper->PaperSize() : sSize{0, 0};
  const SFormPlacement placement =
      CalcFormPlacement(metrics, paper, FView.Geometry().GetZoomLevel(), mv, AForce);
  // When the calculation declines, only a repaint is requested and FCalcFormSize keeps its value.
  if (!placement.Apply) {
    FSurface->Invalidate();
    return;
  }
  FSurface->SetBounds(placement.Bounds);
  FCalcFormSize = true;
}

// Refused while the view cannot change. A restore from the minimized state leaves the maximized
// flag alone.
bool TDrawWindow::WMSysCommand(ESysCommand ACommand, bool AMinimized) {
  if (!canChangeView()) return false;
  if (ACommand == ESysCommand::Maximize) FTools->SetChildWinMax(true);
  if (ACommand == ESysCommand::Restore && !AMinimized) FTools->SetChildWinMax(false);
  return true;
}

void TDrawWindow::WMSysCommandDone(bool ANormalState) {
  if (ANormalState) FSurface->CalcMDIChildrenFormSize();
}

// The grow box is the scrollbar-sized square in the client's bottom-right corner. For example, an
// 800 by 600 client with 17 by 17 bars gives x 783 to 799 and y 583 to 599; the right and bottom
// edges are excluded.
bool TDrawWindow::HitTestGrowBox(const TPoint& AClient) const {
  if (!FView.ScrollBarsVisible()) return false;
  const sSize client = ViewHost().ClientSize();
  const sSize bar = ViewHost().ScrollBarSize();
  const int32_t left = client.x - bar.x;
  const int32_t top = client.y - bar.y;
  return AClient.x >= left && AClient.x < left + bar.x && AClient.y >= top &&
         AClient.y < top + bar.y;
}

void TDrawWindow::WMEnterSizeMove() { FNowResizeWindow = true; }

void TDrawWindow::WMExitSizeMove() {
  // Packets queued while the window moved must not paint.
  FTools->flushTabletPackets();
  FNowResizeWindow = false;
  const TPoint p = ViewHost().CursorPos();
  UpdateControls(p.x, p.y);
}

void TDrawWindow::WMMouseLeave() {
  FTools->ClearLoupe();
  FView.EraseBrushGhost();
}

void TDrawWindow::WMMouseMove(int32_t X, int32_t Y) {
  // FOverGrowBox holds the last answer, so controls are recomputed only when the pointer crosses
  // the grow box edge. The ghost is drawn regardless.
  if (HitTestGrowBox(TPoint{X, Y}) != FOverGrowBox) UpdateControls(X, Y);
  const TToolSubKind sk = FTools->ToolSubMode();
  // The pen-size tool draws the ghost even when the brush ghost option is off.
  if ((sk == tskDrawLocus && FTools->BrushGhost()) || sk == tskChangePenSize) {
    FView.DrawBrushGhost(X, Y, true);
  }
}

void TDrawWindow::WMLButtonDown(int32_t X, int32_t Y) {
  if (FTools->ToolSubMode() == tskDrawLocus && FTools->BrushGhost()) {
    FView.DrawBrushGhost(X, Y, true);
  }
}

// On release the ghost stays only for the drawing tool with the ghost option on; otherwise it is
// erased.
void TDrawWindow::WMLButtonUp(int32_t X, int32_t Y) {
  if (FTools->ToolSubMode() == tskDrawLocus && FTools->BrushGhost()) {
    FView.DrawBrushGhost(X, Y, true);
  } else {
    FView.EraseBrushGhost();
  }
}

void TDrawWindow::WMMergeDone() {
  FView.BltPaperView();
  ViewHost().Repaint();
}

// ---------------------------------------------------------------------------
// Guards

bool TDrawWindow::canChangeView() const {
  // Key-only mode and a running file load or save each block view changes.
  return !isInKeyOnly() && !FLoadingFromFile && !FSavingToFile;
}

// Every check feeds ok, so a single refusal is enough. The paper's stroke is synced only when the
// command is accepted.
bool TDrawWindow::canAcceptEditCmd(bool netOK, bool playOK, bool needPause,
                                   bool ACheckStroking) {
  if (FPaper == nullptr) return false;
  bool ok = true;
  if (HeadlessMode() || FPaper->getActPaintLevel() == PAINT_LEVEL_Qr1 || FSavingToFile ||
      FLoadingFromFile) {
    ok = false;
  }
  if (ACheckStroking && isStrokingNow()) ok = false;
  if (FInput->FDragging) ok = false;
  // With playOK false any playback refuses. With playOK and needPause, a running playback must be
  // paused.
  if (!playOK) {
    if (m_eventPlaying) ok = false;
  } else if (needPause && m_eventPlaying) {
    ok = ok && isEventPlayPaused();
  }
  // netOK false refuses a paper whose mode is not PM_NORMAL.
  if (!netOK && FPaper->PaperMode() != PM_NORMAL) ok = false;
  if (ok) (void)syncObjects();
  return ok;
}

bool TDrawWindow::syncObjects() {
  if (FPaper != nullptr) FPaper->syncStroke();
  return true;
}

// Tools are usable with no active layer or with a drawable one. Otherwise the operation class of
// the current sub-mode decides: the magic wand is the only single-click tool allowed, and every
// drag tool except the gradient is allowed.
bool TDrawWindow::canUseTools() const {
  if (FSavingToFile || FLoadingFromFile) return false;
  const TToolSubKind sk = CurrentSubKind();
  const CLayerData* layer = FPaper != nullptr ? FPaper->getActiveLayerData() : nullptr;
  if (layer == nullptr || layer->isDrawable()) return true;
  switch (SubKindToOperationClass(sk)) {
    case SYSMODE_PAINT:
    case SYSMODE_DRAW:
    case SYSMODE_FILL:
      return false;
    case SYSMODE_SINGLE:
      return sk == tskMagicWand;
    case SYSMODE_DRAG:
      return sk != tskGradient;
    default:
      return true;
  }
}

// Chosen in this order: refused tools, the text tool, other non-drawing tools, a brush ghost
// hiding its centre, then a brush cursor by paint mode, or the select cursor when the tool mode
// has no paint mode.
SDrawWindowCursor TDrawWindow::ChooseCursor(bool AOverEditableText) const {
  const TToolSubKind sk = CurrentSubKind();
  SDrawWindowCursor cursor;
  if (!canUseTools()) {
    cursor.Kind = EDrawWindowCursor::No;
  } else if (sk == tskFillText) {
    cursor.Kind = AOverEditableText ? EDrawWindowCursor::Text : EDrawWindowCursor::Move;
  } else if (sk != tskDrawLocus) {
    cursor.Kind = EDrawWindowCursor::Tool;
    cursor.SubKind = sk;
    cursor.Number = FTools->SubModeCursor(sk);
  } else if (FTools->BrushGhost() && !FTools->ShowGhostCenter()) {
    cursor.Kind = EDrawWindowCursor::None;
  } else {
    TPaintMode pm{};
    if (ToolDetailToPaintMode(FTools->ToolMode(), pm)) {
      cursor.Kind = EDrawWindowCursor::Brush;
      cursor.PaintMode = pm;
      cursor.Number = FTools->PaintModeCursor(pm);
    } else {
      cursor.Kind = EDrawWindowCursor::Select;
    }
  }
  return cursor;
}

void TDrawWindow::UpdateControls(int32_t X, int32_t Y) {
  // Over the edited text, or over a text layer a press would open.
  bool overText = false;
  // Only the text tool tests the pointer. During an edit it checks the edited text's rectangle;
  // otherwise it checks the text layers, where a non-negative index counts as a hit.
  if (CurrentSubKind() == tskFillText && FPaper != nullptr) {
    const sFPos paper = viewToPaper(sFPos{Single(X), Single(Y)});
    overText = isTextEditing() ? isInTextDisplayRect(paper) : findTextLayerAt(paper) >= 0;
    FTextCursor = overText ? CR_TEXT : CR_MOVE;
  }
  const SDrawWindowCursor cursor = ChooseCursor(overText);
  // A tool cursor hides the brush ghost, except for the pen-size tool, which keeps showing it.
  if (cursor.Kind == EDrawWindowCursor::Tool && cursor.SubKind != tskChangePenSize &&
      FView.GhostVisible()) {
    FView.EraseBrushGhost();
  }
  // Over the grow box the diagonal size cursor wins, and the selection, wand, transform and
  // grabber cursors are not updated.
  FOverGrowBox = HitTestGrowBox(TPoint{X, Y});
  if (FOverGrowBox) {
    SDrawWindowCursor size;
    size.Kind = EDrawWindowCursor::SizeDiagonal;
    FSurface->SetCursor(size);
    return;
  }
  FSurface->SetCursor(cursor);
  FInput->updateSelectCursor(TPoint{X, Y});
  FInput->updateWandCursor();
  if (isFreeTransform()) updateTransformCursor(TPoint{X, Y});
  UpdateGrabber(X, Y);
}

// ---------------------------------------------------------------------------
// A loaded document

void TDrawWindow::afterLoadFile() {
  // The thread is told the view's image index only after ZoomAuto, so it gets the index the zoom
  // chose.
  ViewHost().UpdateCaption();
  FView.MoveToCenter();
  // A maximized window keeps its bounds; otherwise it is fitted without moving (mv false).
  if (!FSurface->Metrics().Maximized) formSizeCorrect(false, false);
  FView.resetScrollBars();
  FView.initScrollPos();
  (void)FView.ZoomAuto(false, nullptr, false, true);
  ViewHost().SetThreadViewIndex(FView.Geometry().GetImageIndex());
  (void)makeRulerImage(FView);
  FView.UpdatePaperView(nullptr, true);
  ViewHost().Repaint();
}
