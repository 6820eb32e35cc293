#pragma once

// A menu opened under the control that drops it down.

class QMenu;
class QWidget;

// Opens Menu modally with its top left at the control's bottom left, moved
// by FitPopupRect onto the screen beside the control; where no place fits it
// opens at the last place tried. Returns when the menu closes. A menu
// command may delete the control (or the menu): callers look again after
// the return, and this function touches neither then.
void ExecMenuBelow(QWidget& Control, QMenu& Menu);
