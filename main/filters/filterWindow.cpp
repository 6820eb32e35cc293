/*
 * The headless window's non-empty members: the modified mark goes to the document, and failures go
 * to TPaper's error handlers.
 */
#include "main/filters/filterWindow.h"

#include "main/paper/Paper.h"

void CHeadlessFilterWindow::setModified(bool AValue) {
  paper_.SetModified(AValue);
}

void CHeadlessFilterWindow::reportOutOfMemory() {
  TPaper::err_memHandler();
}

void CHeadlessFilterWindow::reportFailure() {
  TPaper::err_stdHandler();
}
