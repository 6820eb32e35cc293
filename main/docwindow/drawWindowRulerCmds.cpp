// The window's ruler commands: new rulers over the visible area, duplicate,
// remove, rename and the property dialog of the active ruler.
#include <algorithm>
#include <string>

#include "main/docwindow/drawWindow.h"
#include "main/docwindow/rulerDialogHooks.h"
#include "main/docwindow/rulerState.h"
#include "main/docwindow/rulerView.h"
#include "main/paper/Paper.h"
#include "main/rulers/rulerData.h"
#include "main/rulers/rulerPers.h"

void TDrawWindow::showRulerOptions(bool AEditing) { FTools->updateOptionRuler(AEditing); }

// Rebuilds the ruler picture first, then the view picture, then repaints, so the window shows the
// rulers as they now stand; each command here that adds, copies, removes or edits a ruler ends
// with it.
void TDrawWindow::redrawRulerOverlay() {
  RebuildRulerImage();
  RedrawViewImage();
  Repaint();
}

// Adds a ruler of the given kind sized to what the window shows, and passes true to each paper
// event so the change can be undone. It returns false on no paper, an unknown kind or a failed
// event, before any redraw. On success it turns snapping on, leaves ruler editing, redraws,
// refreshes the ruler list and options, and marks the document modified.
bool TDrawWindow::createRulerOfKind(TRulerType AKind) {
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  // The viewport's corners in whole paper pixels; a turned or mirrored view
  // may give them in any order, and the rulers expect a rectangle whose
  // right and bottom lie past its left and top.
  const TViewGeometry& g = FView.Geometry();
  const sSize vp = g.FViewportSize;
  const TPoint a = g.ViewPos2PaperPosInt(TPoint{0, 0});
  const TPoint b = g.ViewPos2PaperPosInt(TPoint{vp.x, vp.y});
  // If the corners come out as a=(300,50) and b=(100,200), the rectangle is left 100, top 50,
  // right 300, bottom 200.
  const sRect r{{{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                  std::max(a.y, b.y)}}};
  bool done = false;
  switch (AKind) {
    case typeRulerPersOne: done = FPaper->eventCreateOnePointPers(r, true); break;
    case typeRulerPersTwo: done = FPaper->eventCreateTwoPointPers(r, true); break;
    case typeRulerPersThree: done = FPaper->eventCreateThreePointPers(r, true); break;
    // The parallel ruler is the one kind made without the visible rectangle.
    case typeRulerParallel: done = FPaper->eventCreateParallelRuler(true); break;
    case typeRulerRadiation: done = FPaper->eventCreateRadiantRuler(r, true); break;
    case typeRulerCircle: done = FPaper->eventCreateCircleRuler(r, true); break;
    default: return false;
  }
  if (!done) return false;
  // Only a perspective ruler gets its view position set from the current geometry, and only for it
  // is the active-point flag cleared.
  if (auto* pers = dynamic_cast<TPerspectiveData*>(activeRulerOf(FPaper.get()))) {
    setPersViewPos(g, *pers, false);
    FInput->FIsActiveRulerPoint = false;
  }
  FInput->setSnapRuler(true);
  setIsRulerEditing(false);
  redrawRulerOverlay();
  FUndoSaveHost->UpdateRulerWin();
  FUndoSaveHost->UpdateRulerOption();
  (void)setModified(true);
  return true;
}

bool TDrawWindow::createOnePointPers() { return createRulerOfKind(typeRulerPersOne); }
bool TDrawWindow::createTwoPointPers() { return createRulerOfKind(typeRulerPersTwo); }
bool TDrawWindow::createThreePointPers() { return createRulerOfKind(typeRulerPersThree); }
bool TDrawWindow::createParallelRuler() { return createRulerOfKind(typeRulerParallel); }
bool TDrawWindow::createRadiantRuler() { return createRulerOfKind(typeRulerRadiation); }
bool TDrawWindow::createCircleRuler() { return createRulerOfKind(typeRulerCircle); }

// Copies the active ruler, passing undo straight to the paper event. Unlike removeRuler, it
// refreshes only the ruler list and not the options.
bool TDrawWindow::duplicateRuler(bool undo) {
  if (FPaper == nullptr || FPaper->__getRulerMngr() == nullptr) return false;
  dragMoveObjectExecute();
  if (!FPaper->eventRulerDuplicate(FPaper->getActiveRulerIndex(), undo)) return false;
  redrawRulerOverlay();
  FUndoSaveHost->UpdateRulerWin();
  (void)setModified(true);
  return true;
}

// Removes the active ruler, passing undo through. Both the ruler list and the option panel are
// refreshed afterwards.
bool TDrawWindow::removeRuler(bool undo) {
  if (FPaper == nullptr || FPaper->__getRulerMngr() == nullptr) return false;
  dragMoveObjectExecute();
  if (!FPaper->eventRulerRemove(FPaper->getActiveRulerIndex(), undo)) return false;
  redrawRulerOverlay();
  FUndoSaveHost->UpdateRulerWin();
  FUndoSaveHost->UpdateRulerOption();
  (void)setModified(true);
  return true;
}

// Renames the active ruler through a dialog that edits a copy of its title. A cancel, an unchanged
// title or a failed event returns false with no modified mark. No overlay redraw follows a rename.
bool TDrawWindow::doRulerNameWin() {
  TRulerData* ruler = activeRulerOf(FPaper.get());
  if (ruler == nullptr) return false;
  std::string title = ruler->FTitle;
  if (!ShowRulerNameDialog(title) || title == ruler->FTitle) return false;
  if (!FPaper->eventRulerChangeName(FPaper->getActiveRulerIndex(), title, true)) return false;
  FUndoSaveHost->UpdateRulerWin();
  (void)setModified(true);
  return true;
}

// Edits the active ruler in its property dialog, with editing mode on and the temporary density
// seeded from the current one. The redraw and refreshes run whether or not the dialog was
// accepted. The document is marked modified only when an event was recorded, and that is also the
// return value.
bool TDrawWindow::doRulerOptionWin() {
  TRulerData* ruler = activeRulerOf(FPaper.get());
  if (ruler == nullptr) return false;
  setIsRulerEditing(true);
  ruler->setTmpDens(ruler->FDens);
  std::string title = ruler->FTitle;
  bool optionsChanged = false;
  bool recorded = false;
  if (ShowRulerOptionDialog(*this, *ruler, title, optionsChanged)) {
    dragMoveObjectExecute();
    const int32_t index = FPaper->getActiveRulerIndex();
    bool named = true;
    // The rename is tried first; if it fails, the option change is skipped.
    if (title != ruler->FTitle) {
      named = FPaper->eventRulerChangeName(index, title, true);
      recorded = named;
    }
    // The option event sits before the || so it always runs. After a successful rename and a
    // failed option event, recorded stays true.
    if (named && optionsChanged) recorded = FPaper->eventRulerChangeOption(index, true) || recorded;
  }
  setIsRulerEditing(false);
  redrawRulerOverlay();
  FUndoSaveHost->UpdateRulerWin();
  FUndoSaveHost->UpdateRulerOption();
  if (recorded) (void)setModified(true);
  return recorded;
}
