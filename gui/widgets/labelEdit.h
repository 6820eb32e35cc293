// Framed labels that turn into an edit when clicked: TCustomLabelEdit
// (TLabelEdit) lays the program's CaptureEdit over itself and takes the typed
// text when the edit is accepted; TCustomNumLabelEdit (TNumLabelEdit) lays
// CaptureNumEdit over itself bound to its own model, so the model follows the
// typing, and puts the old value back when the edit is cancelled. Tab and
// Shift+Tab in a numeric one open the next or previous control of a chain.
// Only one label-edit of each kind edits at a time, since each kind shares
// one in-place edit.
#pragma once

#include <QCursor>
#include <QPointer>
#include <functional>

#include "gui/widgets/numLabel.h"

class TCaptureEdit;
class TCaptureNumEdit;
class TCustomEditEx;

class TCustomLabelEdit : public TCaptionControl {
 public:
  using TLabelEditEvent = std::function<void(TCustomLabelEdit& Sender)>;

  // Its own colour, the system's window colour; no length limit.
  explicit TCustomLabelEdit(QWidget* AParent = nullptr);
  // An edit still open over it is closed as cancelled first.
  ~TCustomLabelEdit() override;
  TCustomLabelEdit(const TCustomLabelEdit&) = delete;
  TCustomLabelEdit& operator=(const TCustomLabelEdit&) = delete;

  // The longest text the edit takes; 0 for no limit.
  [[nodiscard]] int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value) { FMaxLength = Value; }
  // No editing in place and no I-beam.
  [[nodiscard]] bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }

  // Whether the program's text edit is open (over any label-edit).
  [[nodiscard]] virtual bool IsEditing() const;

  TLabelEditEvent OnEditEnter;  // after the edit opened
  TLabelEditEvent OnEditExit;   // first when it closes
  TLabelEditEvent OnChange;     // an accepted edit changed the caption

 protected:
  virtual void EditEnter();
  virtual void EditExit();
  virtual void Change();

  void Paint(TMemoryGraphic& Canvas) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void MouseEnter() override;
  void MouseLeave() override;

 private:
  // CaptureEdit's exit: the typed text taken when accepted, the edit put away.
  void CaptureExit(TCustomEditEx& Edit);
  // The edit put away: hidden, without parent and without this handler.
  void PutAwayEdit(TCaptureEdit& Edit);

  QCursor FOldCursor;
  int FMaxLength = 0;
  bool FReadOnly = false;
  // This label opened the edit that is open now.
  bool FEditing = false;
};

class TLabelEdit : public TCustomLabelEdit {
 public:
  using TCustomLabelEdit::TCustomLabelEdit;
};

class TCustomNumLabelEdit : public TCustomNumLabel {
 public:
  using TNumLabelEditEvent = std::function<void(TCustomNumLabelEdit& Sender)>;

  // Its own colour, the system's window colour; 16 characters at most.
  explicit TCustomNumLabelEdit(QWidget* AParent = nullptr);
  // An edit still open over it is closed as cancelled first.
  ~TCustomNumLabelEdit() override;
  TCustomNumLabelEdit(const TCustomNumLabelEdit&) = delete;
  TCustomNumLabelEdit& operator=(const TCustomNumLabelEdit&) = delete;

  // A read-only control takes no mouse: it neither hovers nor edits nor
  // clicks. Clearing it gives the mouse back only to an enabled control.
  [[nodiscard]] bool ReadOnly() const { return FReadOnly; }
  virtual void SetReadOnly(bool Value);
  [[nodiscard]] int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value) { FMaxLength = Value; }
  // The controls Tab and Shift+Tab open by a left press at their centre.
  [[nodiscard]] QWidget* TabNext() const { return FTabNext.data(); }
  void SetTabNext(QWidget* Value) { FTabNext = Value; }
  [[nodiscard]] QWidget* TabPrev() const { return FTabPrev.data(); }
  void SetTabPrev(QWidget* Value) { FTabPrev = Value; }

  // Whether the program's numeric edit is open (over any label-edit).
  [[nodiscard]] virtual bool IsEditing() const;

  TNumLabelEditEvent OnEditEnter;
  TNumLabelEditEvent OnEditExit;

 protected:
  virtual void EditEnter();
  virtual void EditExit();

  void Paint(TMemoryGraphic& Canvas) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void MouseEnter() override;
  void MouseLeave() override;

 private:
  // CaptureNumEdit's exits: the typed text written (accepted) or the old
  // value put back, the edit put away; after Tab, the next one opened.
  void CaptureExit();
  void CaptureTabExit(bool Shift);
  void PutAwayEdit(TCaptureNumEdit& Edit);

  bool FReadOnly = false;
  QCursor FOldCursor;
  float FOldValue = 0;
  int FMaxLength = 16;
  QPointer<QWidget> FTabNext;
  QPointer<QWidget> FTabPrev;
  bool FEditing = false;
};

class TNumLabelEdit : public TCustomNumLabelEdit {
 public:
  using TCustomNumLabelEdit::TCustomNumLabelEdit;
};
