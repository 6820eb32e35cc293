// What the mask and ruler lists ask of the document window they are bound
// to: its document, its edit guard, finishing a pending object drag, the
// modified flag, the marching ants, a repaint and the properties dialogs.
// The document window implements it; the lists change the document only
// through its recorded operations after the guard has agreed.
#pragma once

class TFlowImage;
class TPaper;

class IListDrawWindow {
 public:
  virtual ~IListDrawWindow() = default;

  // The window's document; nullptr for none.
  [[nodiscard]] virtual TPaper* Paper() const = 0;

  // Whether a document command may run now (not during a save, a load, an
  // object drag, in the render or viewer modes, at paint level 1, ...): the
  // four switches allow other paper modes, allow playback, refuse while a
  // stroke is drawn and, during playback, allow only while paused.
  // NOT BUILT YET: the document window's guard; until the window exists it
  // answers false, so the lists change nothing.
  [[nodiscard]] virtual bool canAcceptEditCmd(bool /*AOtherPaperModes*/, bool /*APlayback*/,
                                              bool /*ARefuseStroking*/, bool /*APausedOnly*/) {
    return false;
  }

  // Completes a pending object drag of the window; nothing when none is
  // pending.
  virtual void dragMoveObjectExecute() = 0;
  // The document's modified flag (and the caption); answers the old flag.
  virtual bool setModified(bool AValue) = 0;
  // Recomputes the marching ants of the active mask over the whole view.
  virtual void UpdateAnts() = 0;
  // Repaints the document view.
  virtual void InvalidateView() = 0;

  // The properties dialog of the active mask (name, position, crop); true
  // when it applied changes.
  // NOT BUILT YET: the mask properties dialog; answers false, nothing shown.
  virtual bool DoMaskInfoWin() { return false; }
  // The properties dialog of the active ruler; true when it applied changes.
  // NOT BUILT YET: the ruler properties dialog; answers false, nothing shown.
  virtual bool doRulerOptionWin() { return false; }
};

// The lists' question to the guard: other paper modes and playback refused,
// refused while a stroke is drawn. False without a window.
[[nodiscard]] inline bool ListWindowAcceptsEdit(IListDrawWindow* AWindow) {
  return AWindow != nullptr && AWindow->canAcceptEditCmd(false, false, true, false);
}
