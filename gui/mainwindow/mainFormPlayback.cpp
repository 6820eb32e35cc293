// The main window as the playing document window's host: what the window
// pushes while a record plays goes to the tool window's playback panel.
#include "gui/mainwindow/mainForm.h"
#include "gui/toolwindow/toolForm.h"
#include "main/toolwindow/toolMode.h"

void TMainForm::SetPlayMode(bool AOn) {
  if (FTool != nullptr) FTool->SetPlayMode(AOn);
}

void TMainForm::SetPlayStroke(const TStroke& AStroke) {
  if (FTool != nullptr) (void)FTool->SetPlayStroke(AStroke);
}

void TMainForm::ShowEventColors(Cardinal AFore, Cardinal ABack) {
  if (FTool != nullptr) FTool->SetPlayColor(AFore, ABack);
}

void TMainForm::ShowPlayPause(std::string_view ACaption, bool APaused, bool AOwnButton) {
  if (FTool != nullptr) FTool->ShowPlayPause(ACaption, APaused, AOwnButton);
}

bool TMainForm::UseOldOptionView() const {
  return FTool != nullptr && FTool->ModeState().FUseOldOptionView();
}
