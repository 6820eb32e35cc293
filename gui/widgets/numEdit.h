// The toolkit's single-line edits: TCustomEditEx, an edit whose text
// alignment is a property, and TCustomNumEdit (TNumEdit), an edit bound to a
// value model (main/ui/numMngr.h) that shows its value through a format,
// takes only the characters of a number, writes what the user types into
// the model while it is typed, steps the value with the arrow keys and the
// wheel, resets it on a cut and reads a paste as typed text.
#pragma once

#include <QLineEdit>
#include <cstdint>
#include <functional>
#include <string>

#include "main/ui/labelLayout.h"
#include "main/ui/numMngr.h"

class TCustomEditEx : public QLineEdit {
 public:
  using TNotifyEvent = std::function<void(TCustomEditEx& Sender)>;

  explicit TCustomEditEx(QWidget* AOwner = nullptr);

  // The text's side; left and right change places when the edit reads
  // right to left.
  [[nodiscard]] TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  [[nodiscard]] TAlignment GetControlsAlignment() const { return FAlignment; }

  // The text changed (by the user or the program).
  TNotifyEvent OnChange;
  // The edit lost the focus (or its owner ended it, see the capture edits).
  TNotifyEvent OnExit;

 protected:
  // What losing the focus does; here it fires OnExit.
  virtual void DoExit();
  void focusOutEvent(QFocusEvent* Event) override;

 private:
  TAlignment FAlignment = TAlignment::taLeftJustify;
};

class TCustomNumEdit : public TCustomEditEx, public INumAssociate {
 public:
  // 40 pixels wide, right-aligned, at most 16 characters, showing "0".
  explicit TCustomNumEdit(QWidget* AOwner = nullptr);
  // Unbinds from the model.
  ~TCustomNumEdit() override;
  TCustomNumEdit(const TCustomNumEdit&) = delete;
  TCustomNumEdit& operator=(const TCustomNumEdit&) = delete;

  [[nodiscard]] TNumMngr* Associate() const { return FAssociate; }
  // Unbinds from the old model, binds to the new one (may be nullptr), then
  // shows its value.
  void SetAssociate(TNumMngr* Value);
  // The format of the shown value (see FormatNumber); "%1.0f" at creation.
  [[nodiscard]] const std::string& FormatString() const { return FFormatString; }
  void SetFormatString(const std::string& Value);

  // The model's value in the format, "0" without a model.
  void UpdateValues() override;
  void NumMngrDestroyed(TNumMngr& Model) override;

  // Whether the model's value formats longer than the edit's length limit
  // and the text is the front of it that setText kept: such a text stands
  // for the model's value and is never written back (it would write another
  // number). False without a model.
  [[nodiscard]] bool ShowsCutValue() const;

  // The text as it stands is written to the model first (unless it is the
  // model's value cut, ShowsCutValue), then the model steps once (ten times
  // with Shift); nothing without a model. The arrow keys and the wheel step,
  // except in a read-only edit.
  void StepUp(bool Shift);
  void StepDown(bool Shift);

  // A cut to the clipboard, then the model back to its default.
  void CutToClipboard();
  // A paste as the edit does it, then the whole text written to the model as
  // typed text (the model filters it), and the edit shows the value again.
  void PasteFromClipboard();

 protected:
  // With a model, a text that is neither the value's formatted text nor its
  // cut front (ShowsCutValue) is written to it as typed text, and the edit
  // shows the value again.
  void CommitText();
  void DoExit() override;

  void keyPressEvent(QKeyEvent* Event) override;
  void inputMethodEvent(QInputMethodEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;

 private:
  // Whether a typed character may go into the text as it stands.
  [[nodiscard]] bool AcceptsChar(char32_t Ch) const;
  // The user changed the text: a number in it moves the model at once.
  void TextEdited();

  std::string FFormatString = "%1.0f";
  TNumMngr* FAssociate = nullptr;
};

class TNumEdit : public TCustomNumEdit {
 public:
  using TCustomNumEdit::TCustomNumEdit;
};
