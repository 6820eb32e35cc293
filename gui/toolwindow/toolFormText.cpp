// The tool window's side of a text edit in a document window.
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/toolOptionView.h"

void TToolForm::initTextEdit(bool AEnabled) { FOptions->Transform().initTextEdit(AEnabled); }

void TToolForm::UpdateOptionView() { FOptions->View().UpdateOptionView(true); }
