// The in-place edits: a text edit (TCaptureEdit) and a numeric edit
// (TCaptureNumEdit) that a control lays over itself while the user types a
// new name or number. While one captures it holds a set of the application
// hooks (main/ui/appHooks.h): a press outside it, Enter or Space accept the
// edit, Escape cancels it, Tab accepts it and (numeric) names the direction,
// no menu shortcut fires, and the application's deactivation accepts it and
// is passed on to the hooks below.
//
// One hidden instance of each serves the whole program (CaptureEdit(),
// CaptureNumEdit()); it is in use exactly while it is visible. A user sets
// its parent, bounds, font, text and OnExit (for the numeric one also
// Associate, FormatString and OnTabExit), shows it, gives it the focus and
// calls DoEnter; the user's exit handler hides it and takes its parent away.
#pragma once

#include <functional>

#include "gui/widgets/numEdit.h"
#include "main/ui/appHooks.h"
#include "main/ui/modalResult.h"

class TCaptureEdit : public TCustomEditEx {
 public:
  explicit TCaptureEdit(QWidget* AOwner = nullptr);
  // A capturing edit ends first, so the hooks are given back.
  ~TCaptureEdit() override;
  TCaptureEdit(const TCaptureEdit&) = delete;
  TCaptureEdit& operator=(const TCaptureEdit&) = delete;

  // Starts capturing (also on taking the focus): the hooks are taken. The
  // result of the previous edit stays until this one ends. Nothing when
  // already capturing.
  void DoEnter();
  // Ends capturing: the hooks are given back, then OnExit fires. Nothing
  // when not capturing.
  void DoExit() override;

  // How the last edit ended: mrNone, mrOk accepted, mrCancel cancelled.
  [[nodiscard]] TModalResult EditResult() const { return FEditResult; }
  [[nodiscard]] bool Capturing() const { return FDown; }

 protected:
  void focusInEvent(QFocusEvent* Event) override;
  void enterEvent(QEnterEvent* Event) override;

 private:
  void AppMessage(TAppMessage& Msg, bool& Handled);
  void AppDeactivate();

  TModalResult FEditResult = mrNone;
  bool FDown = false;
  TAppHooks::TToken FHooks = 0;
};

class TCaptureNumEdit : public TCustomNumEdit {
 public:
  // Shift true: Tab went backwards.
  using TTabIndexEvent = std::function<void(TCaptureNumEdit& Sender, bool Shift)>;

  explicit TCaptureNumEdit(QWidget* AOwner = nullptr);
  // A capturing edit ends first (its text written to the model), so the
  // hooks are given back.
  ~TCaptureNumEdit() override;
  TCaptureNumEdit(const TCaptureNumEdit&) = delete;
  TCaptureNumEdit& operator=(const TCaptureNumEdit&) = delete;

  // Starts capturing with no result (also on taking the focus). Nothing
  // when already capturing.
  void DoEnter();
  // Ends capturing: the focus goes to the parent, the text is written to
  // the model when it differs from the value's (unless the edit was
  // cancelled), the hooks are given back, OnExit fires. Nothing when not
  // capturing.
  void DoExit() override;
  // Ends capturing by Tab: as DoExit, but OnTabExit is called instead of
  // OnExit (OnExit when there is no OnTabExit).
  void TabExit(bool Shift);

  [[nodiscard]] TModalResult EditResult() const { return FEditResult; }
  [[nodiscard]] bool Capturing() const { return FDown; }

  TTabIndexEvent OnTabExit;

 protected:
  void focusInEvent(QFocusEvent* Event) override;
  void enterEvent(QEnterEvent* Event) override;

 private:
  void AppMessage(TAppMessage& Msg, bool& Handled);
  void AppDeactivate();
  // Capturing ends: the focus to the parent, the typed text to the model.
  void EndCapture();

  TModalResult FEditResult = mrNone;
  bool FDown = false;
  bool FDestroying = false;
  TAppHooks::TToken FHooks = 0;
};

// The program's two in-place edits, made hidden and without parent on first
// use and deleted with the application object.
[[nodiscard]] TCaptureEdit& CaptureEdit();
[[nodiscard]] TCaptureNumEdit& CaptureNumEdit();
// Makes both now (at start-up) rather than on first use.
void CreateCaptureEdits();

// What a numeric label's in-place edit leaves in Model when it ends: the
// value from before the edit when it was cancelled, else the typed text (the
// front of a value too long for the edit stands for the value and is not
// written). Nothing without a model.
void ApplyNumCaptureResult(const TCaptureNumEdit& Edit, TNumMngr* Model, float OldValue);
// Puts the in-place edit away after use: no handlers, hidden, no parent, no
// model.
void ReleaseNumCapture(TCaptureNumEdit& Edit);
