// The main window hands the keys the routing lets through and the tablet's
// pen end to the tool window; before it is made nothing is told and no key is
// consumed.
#include "gui/mainwindow/mainForm.h"
#include "gui/toolwindow/toolForm.h"

void TMainForm::HookKey() {
  if (FTool != nullptr) FTool->HookKey();
}

void TMainForm::UnhookKey() {
  if (FTool != nullptr) FTool->UnhookKey();
}

bool TMainForm::ProcessKey(uint16_t AKey, uint32_t AShift) {
  return FTool != nullptr && FTool->ProcessKey(AKey, AShift);
}

void TMainForm::SetStylusSwitch(TStylusSwitch AEnd) {
  if (FTool != nullptr) FTool->SetStylusSwitch(AEnd);
}
