#include "gui/widgets/numEdit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QWheelEvent>
#include <memory>

namespace {

Qt::Alignment ToQtAlignment(TAlignment alignment) {
  switch (alignment) {
    case TAlignment::taRightJustify:
      return Qt::AlignRight | Qt::AlignVCenter;
    case TAlignment::taCenter:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    case TAlignment::taLeftJustify:
      break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

// Whether a key's text would be typed into the edit (rather than being a
// control key such as Backspace, Delete or a Ctrl combination).
bool IsTypedText(const QString& text) {
  if (text.isEmpty()) return false;
  for (const QChar ch : text) {
    if (!ch.isPrint()) return false;
  }
  return true;
}

}  // namespace

// --- TCustomEditEx -----------------------------------------------------------

TCustomEditEx::TCustomEditEx(QWidget* AOwner) : QLineEdit(AOwner) {
  setAlignment(ToQtAlignment(FAlignment));
  connect(this, &QLineEdit::textChanged, this, [this](const QString&) {
    if (OnChange) OnChange(*this);
  });
}

void TCustomEditEx::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  // Qt's left and right mean the leading and trailing side, so a right to
  // left edit mirrors them.
  setAlignment(ToQtAlignment(Value));
}

void TCustomEditEx::DoExit() {
  // A copy runs: the handler may take itself away (an in-place edit's user
  // clears it when it puts the edit away).
  const TNotifyEvent handler = OnExit;
  if (handler) handler(*this);
}

void TCustomEditEx::focusOutEvent(QFocusEvent* Event) {
  QLineEdit::focusOutEvent(Event);
  // A context menu opening over the edit, or another window taking the
  // activation, leaves the focus where it is within the window.
  if (Event->reason() == Qt::PopupFocusReason || Event->reason() == Qt::ActiveWindowFocusReason) {
    return;
  }
  DoExit();
}

// --- TCustomNumEdit ----------------------------------------------------------

TCustomNumEdit::TCustomNumEdit(QWidget* AOwner) : TCustomEditEx(AOwner) {
  resize(40, height());
  SetAlignment(TAlignment::taRightJustify);
  setMaxLength(16);
  setText(QStringLiteral("0"));
  // Only the user's edits move the model: the text the model itself puts
  // here (UpdateValues) is its value rounded by the format.
  connect(this, &QLineEdit::textEdited, this, [this](const QString&) { TextEdited(); });
}

TCustomNumEdit::~TCustomNumEdit() {
  if (FAssociate != nullptr) (void)FAssociate->Remove(this);
}

void TCustomNumEdit::SetAssociate(TNumMngr* Value) {
  if (FAssociate != nullptr) (void)FAssociate->Remove(this);
  FAssociate = Value;
  if (FAssociate != nullptr) (void)FAssociate->Add(this);
  UpdateValues();
}

void TCustomNumEdit::SetFormatString(const std::string& Value) {
  if (Value == FFormatString) return;
  FFormatString = Value;
  UpdateValues();
}

void TCustomNumEdit::UpdateValues() {
  if (FAssociate == nullptr) {
    setText(QStringLiteral("0"));
    return;
  }
  setText(QString::fromStdString(FormatNumber(FFormatString, FAssociate->GetValue())));
}

void TCustomNumEdit::NumMngrDestroyed(TNumMngr& Model) {
  (void)Model;
  FAssociate = nullptr;
  UpdateValues();
}

bool TCustomNumEdit::ShowsCutValue() const {
  if (FAssociate == nullptr) return false;
  const QString shown = QString::fromStdString(FormatNumber(FFormatString, FAssociate->GetValue()));
  return maxLength() < shown.size() && text() == shown.left(maxLength());
}

void TCustomNumEdit::StepUp(bool Shift) {
  if (FAssociate == nullptr) return;
  if (!ShowsCutValue()) (void)FAssociate->SetString(this, text().toStdString());
  (void)FAssociate->Increment(this, Shift);
}

void TCustomNumEdit::StepDown(bool Shift) {
  if (FAssociate == nullptr) return;
  if (!ShowsCutValue()) (void)FAssociate->SetString(this, text().toStdString());
  (void)FAssociate->Decrement(this, Shift);
}

void TCustomNumEdit::CutToClipboard() {
  // A read-only edit only copies, and its value stays.
  if (isReadOnly()) {
    copy();
    return;
  }
  cut();
  if (FAssociate != nullptr) (void)FAssociate->Reset(this);
}

void TCustomNumEdit::PasteFromClipboard() {
  if (isReadOnly()) return;
  paste();
  if (FAssociate == nullptr) return;
  (void)FAssociate->SetString(this, text().toStdString());
  // The typing moved the model already when the paste held a number, and
  // a write of the value there refreshes nobody.
  UpdateValues();
}

void TCustomNumEdit::CommitText() {
  if (FAssociate == nullptr || ShowsCutValue()) return;
  const std::string typed = text().toStdString();
  if (typed == FormatNumber(FFormatString, FAssociate->GetValue())) return;
  (void)FAssociate->SetString(this, typed);
  // "007" moved the model to 7 while it was typed; writing 7 again
  // refreshes nobody, so the edit shows the value itself.
  UpdateValues();
}

void TCustomNumEdit::DoExit() {
  CommitText();
  TCustomEditEx::DoExit();
}

bool TCustomNumEdit::AcceptsChar(char32_t Ch) const {
  if (Ch < 32) return true;
  const bool sign = FAssociate == nullptr || FAssociate->IsSigned();
  if (!IsNumberChar(Ch, sign, true)) return false;
  // One separator only. A minus may go anywhere; reading keeps only a
  // leading one.
  const char32_t separator = DecimalSeparator();
  if (Ch == separator && text().toUcs4().contains(uint(separator))) return false;
  return true;
}

void TCustomNumEdit::TextEdited() {
  if (FAssociate == nullptr) return;
  const TNumText typed = ParseNumberText(text().toStdString(), FAssociate->IsSigned());
  switch (typed.Kind) {
    case TNumTextKind::Number: {
      float value = typed.Number;
      if (value < FAssociate->ValueMin()) value = FAssociate->ValueMin();
      if (value > FAssociate->ValueMax()) value = FAssociate->ValueMax();
      (void)FAssociate->SetNumber(this, value);
      break;
    }
    case TNumTextKind::Overflow:
      (void)FAssociate->WriteOverflow(this, typed.Negative);
      break;
    case TNumTextKind::Unusable:
    case TNumTextKind::ConvertError:
      // Still being typed ("-" and a separator, on the way to "-.5"): the
      // model waits; leaving the edit reads it for good.
      break;
  }
}

void TCustomNumEdit::keyPressEvent(QKeyEvent* Event) {
  if (Event->matches(QKeySequence::Cut)) {
    CutToClipboard();
    Event->accept();
    return;
  }
  if (Event->matches(QKeySequence::Paste)) {
    PasteFromClipboard();
    Event->accept();
    return;
  }
  // A read-only edit shows the value and changes nothing.
  const bool shift = (Event->modifiers() & Qt::ShiftModifier) != 0;
  if (Event->key() == Qt::Key_Up && !isReadOnly()) {
    StepUp(shift);
  } else if (Event->key() == Qt::Key_Down && !isReadOnly()) {
    StepDown(shift);
  }
  const QString typed = Event->text();
  if (IsTypedText(typed)) {
    const QList<uint> chars = typed.toUcs4();
    if (chars.size() == 1) {
      if (!AcceptsChar(char32_t(chars[0]))) {
        Event->accept();
        return;
      }
    } else {
      // Several characters at once: each kept one goes in on its own, so
      // the separator rule sees those before it.
      for (const uint ch : chars) {
        const char32_t c = char32_t(ch);
        if (AcceptsChar(c)) insert(QString::fromUcs4(&c, 1));
      }
      Event->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(Event);
}

void TCustomNumEdit::inputMethodEvent(QInputMethodEvent* Event) {
  const QString commit = Event->commitString();
  if (commit.isEmpty()) {
    QLineEdit::inputMethodEvent(Event);
    return;
  }
  QString kept;
  bool separatorSeen = text().toUcs4().contains(uint(DecimalSeparator()));
  for (const uint ch : commit.toUcs4()) {
    const char32_t c = char32_t(ch);
    if (!AcceptsChar(c)) continue;
    if (c == DecimalSeparator()) {
      if (separatorSeen) continue;
      separatorSeen = true;
    }
    kept += QString::fromUcs4(&c, 1);
  }
  QInputMethodEvent filtered(Event->preeditString(), Event->attributes());
  filtered.setCommitString(kept, Event->replacementStart(), Event->replacementLength());
  QLineEdit::inputMethodEvent(&filtered);
  Event->accept();
}

void TCustomNumEdit::wheelEvent(QWheelEvent* Event) {
  const int delta = Event->angleDelta().y();
  if (delta == 0 || isReadOnly()) {
    QLineEdit::wheelEvent(Event);
    return;
  }
  // One step per wheel event, whatever its size.
  const bool shift = (Event->modifiers() & Qt::ShiftModifier) != 0;
  if (delta > 0) {
    StepUp(shift);
  } else {
    StepDown(shift);
  }
  Event->accept();
}

void TCustomNumEdit::contextMenuEvent(QContextMenuEvent* Event) {
  std::unique_ptr<QMenu> menu(createStandardContextMenu());
  // The menu's cut and paste do what the keys do.
  for (QAction* action : menu->actions()) {
    if (action->objectName() == QLatin1String("edit-cut")) {
      QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
      connect(action, &QAction::triggered, this, [this] { CutToClipboard(); });
    } else if (action->objectName() == QLatin1String("edit-paste")) {
      QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
      connect(action, &QAction::triggered, this, [this] { PasteFromClipboard(); });
    }
  }
  menu->exec(Event->globalPos());
  Event->accept();
}
