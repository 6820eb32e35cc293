// The widget's side of text input while a text layer is edited: the keys'
// text and the input method's events go to the window's text stage, and the
// input method asks the widget where the candidate list goes and which font
// the composition is in.
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <exception>

#include "gui/docwindow/drawWindowWidget.h"

void TDrawWindowWidget::SendTextMessages(std::vector<STextMessage> AMessages) {
  // A failure of the editor must not cross the toolkit's event handling; the
  // window has already closed the composition and put its font back, and
  // the rest of this input goes with it.
  try {
    for (STextMessage& m : AMessages) (void)FWindow->textWndProc(m);
  } catch (const std::exception&) {
    FImContext.Composing() = false;
  }
}

void TDrawWindowWidget::SendKeyText(QKeyEvent& AEvent) {
  if (!FWindow->isTextEditing() || AEvent.text().isEmpty()) return;
  // Whatever the key's code: a layout without an input method types its
  // letters (Greek, Cyrillic) as key text, and they are characters too.
  SendTextMessages(KeyTextMessages(AEvent.text()));
  AEvent.accept();
}

void TDrawWindowWidget::inputMethodEvent(QInputMethodEvent* AEvent) {
  AEvent->accept();
  // What the input method hands over while it is reset was dropped with the
  // composition.
  if (FImContext.Resetting()) return;
  if (!FWindow->isTextEditing()) {
    FImContext.Composing() = false;
    return;
  }
  SendTextMessages(CompositionMessages(*AEvent, FImContext.Composing()));
  SyncInputMethod();
}

QVariant TDrawWindowWidget::inputMethodQuery(Qt::InputMethodQuery AQuery) const {
  switch (AQuery) {
    case Qt::ImEnabled:
      return FWindow->isTextEditing();
    case Qt::ImCursorRectangle:
      if (const std::optional<QRect> r = FImContext.CursorRectangle()) return *r;
      break;
    case Qt::ImFont:
      return FImContext.CompositionFont(font());
    default:
      break;
  }
  return QWidget::inputMethodQuery(AQuery);
}

void TDrawWindowWidget::SyncInputMethod() {
  const bool on = FWindow->isTextEditing();
  if (on == testAttribute(Qt::WA_InputMethodEnabled)) return;
  // A new edit starts without the last one's candidate place and font; the
  // end of an edit closed its composition.
  FImContext.Clear();
  FImContext.Composing() = false;
  setAttribute(Qt::WA_InputMethodEnabled, on);
  if (hasFocus()) {
    if (QInputMethod* im = QGuiApplication::inputMethod()) im->update(Qt::ImEnabled);
  }
}
