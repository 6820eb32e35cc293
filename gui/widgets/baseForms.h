// The bases of the program's forms. TBaseForm gives a window the interface
// font; TDialogBaseForm is a modal dialog with OK and Cancel; TPopupBaseForm
// is a borderless panel that opens at a screen point, stays on the monitor,
// avoids the control that opened it and closes by itself on an outside click,
// a key, the end of a drag or the application's deactivation.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <QWidget>

#include "main/ui/uiText.h"

// Gives form the interface font: the first interface face that exists for
// the Japanese character set, with that face's height. Without any of them
// (or without a text layer) the form keeps the font of its design, "MS UI
// Gothic" 12, and Qt substitutes what it has. Returns the font chosen.
TUIFont ApplyUIFont(QWidget& form);

// Any window of the program: a client area of 192 x 77 in the interface font.
class TBaseForm : public QWidget {
 public:
  explicit TBaseForm(QWidget* AOwner = nullptr, Qt::WindowFlags Flags = Qt::Window);

  [[nodiscard]] const TUIFont& UIFont() const { return FUIFont; }

 private:
  TUIFont FUIFont;
};
